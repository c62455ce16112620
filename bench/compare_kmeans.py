"""Times scikit-learn's KMeans(n_clusters=40, n_init=30) on the map cells that
bench_visual_kmeans dumps (NeighborhoodCount as the sample weight, then 20 weights)."""
import sys
import time

import numpy as np
from sklearn.cluster import KMeans

data = np.loadtxt(sys.argv[1], delimiter=",")
counts, weights = data[:, 0], data[:, 1:]
repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 5
times = []
for _ in range(repeats):
    start = time.perf_counter()
    KMeans(n_clusters=40, n_init=30, random_state=0).fit(weights, sample_weight=counts)
    times.append(time.perf_counter() - start)
print(f"scikit-learn KMeans(n_init=30): {len(weights)} cells x {weights.shape[1]} inputs, "
      f"40 segments: best {min(times) * 1000:.1f} ms, median {sorted(times)[len(times) // 2] * 1000:.1f} ms")
