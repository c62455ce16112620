"""Times scikit-learn's KMeans(n_init=30) on the map cells that bench_visual_kmeans dumps
(NeighborhoodCount as the sample weight, then 20 weights): 40 segments, or with --sweep every
count from 2 to 40 one after another (what choosing a count takes)."""
import sys
import time

import numpy as np
from sklearn.cluster import KMeans

args = [a for a in sys.argv[1:] if a != "--sweep"]
sweep = "--sweep" in sys.argv
data = np.loadtxt(args[0], delimiter=",")
counts, weights = data[:, 0], data[:, 1:]
repeats = int(args[1]) if len(args) > 1 else (3 if sweep else 5)
segment_counts = range(2, 41) if sweep else [40]
times = []
for _ in range(repeats):
    start = time.perf_counter()
    for k in segment_counts:
        KMeans(n_clusters=k, n_init=30, random_state=0).fit(weights, sample_weight=counts)
    times.append(time.perf_counter() - start)
what = "sweep of 2..40 segments" if sweep else "40 segments"
print(f"scikit-learn KMeans(n_init=30): {len(weights)} cells x {weights.shape[1]} inputs, "
      f"{what}: best {min(times) * 1000:.1f} ms, median {sorted(times)[len(times) // 2] * 1000:.1f} ms")
