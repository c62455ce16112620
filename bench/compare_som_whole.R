# The R side of compare_som.sh's whole-process comparison: read the records (little-endian
# doubles, 20 a record, already on the 0..1 scale), train kohonen::som in online mode for the
# given number of passes in the given mode ("online", the default, or "batch"), then map every
# record to its best unit, as `kvmine train` does after
# training. Writes the codebook (cells x variables, row by row) for the error comparison.
args <- commandArgs(trailingOnly = TRUE)
data_path <- args[1]
codes_path <- args[2]
side <- as.integer(args[3])
passes <- as.integer(args[4])
mode <- if (length(args) >= 5) args[5] else "online"
suppressMessages(library(kohonen))
values <- readBin(data_path, "double", n = file.size(data_path) / 8, size = 8, endian = "little")
x <- matrix(values, ncol = 20, byrow = TRUE)
set.seed(1)
m <- som(x, grid = somgrid(side, side, "rectangular"), rlen = passes, mode = mode,
         keep.data = FALSE)
mapped <- map(m, x)
writeBin(as.vector(t(m$codes[[1]])), codes_path, size = 8, endian = "little")
