# The R side of compare_som.sh: R's kohonen::som in online mode on the comparison data, one
# pass (one step per record). Prints records per second by elapsed time and by CPU time, and
# writes the trained codebook (cells x variables, row by row, little-endian doubles).
args <- commandArgs(trailingOnly = TRUE)
data_path <- args[1]
codes_path <- args[2]
variables <- 20
suppressMessages(library(kohonen))
values <- readBin(data_path, "double", n = file.size(data_path) / 8, size = 8, endian = "little")
x <- matrix(values, ncol = variables, byrow = TRUE)
set.seed(1)
grid <- somgrid(30, 30, "rectangular")
# keep.data = FALSE: time the training alone, not the mapping of the data afterwards.
t <- system.time(m <- som(x, grid = grid, rlen = 1, mode = "online", keep.data = FALSE))
cat(sprintf("%.0f %.0f\n", nrow(x) / t[["elapsed"]], nrow(x) / (t[["user.self"]] + t[["sys.self"]])))
writeBin(as.vector(t(m$codes[[1]])), codes_path, size = 8, endian = "little")
