#!/usr/bin/env bash
# Writes a gridded sprinkler network of ROWS x COLUMNS nodes into FOLDER as VORK.CAL, with the
# VORK.TMP that goes with it: every node carries a sprinkler, neighbours are joined by pipes,
# and node 1 is fed from a supply of given head (node 1000, standing only as a far node).
# The element rows are grouped by node in node order and, within a node, ordered by far node,
# the supply row last, as the iteration's equation build expects.
# A high damping factor makes the iteration take small steps, and so many iterations.
# A small allowable imbalance (psi; 0 leaves the default) makes it take more.
# Usage: grid_network.sh FOLDER ROWS COLUMNS [DAMPING [ALLOWABLE]]
set -euo pipefail
folder=$1 rows=$2 columns=$3 damping=${4:-0} allowable=${5:-0}
awk -v R="$rows" -v C="$columns" -v folder="$folder" -v damping="$damping" -v allowable="$allowable" 'BEGIN {
  supply = 1000; supply_head = 100; estimate = 60
  n = 0
  for (i = 1; i <= R; i++) for (j = 1; j <= C; j++) {
    node = (i - 1) * C + j
    # Far nodes in ascending order: up, left, right, down.
    count = 0
    if (i > 1) far[++count] = node - C
    if (j > 1) far[++count] = node - 1
    if (j < C) far[++count] = node + 1
    if (i < R) far[++count] = node + C
    for (k = 1; k <= count; k++) {
      sprinkler = (k == 1) ? 0.5 : 0    # one row of the node carries its (small) sprinkler
      line[++n] = sprintf("0,%d,%d,%s,4,10,%d,0,0,%d,0,0,0,0,1", node, far[k], sprinkler, estimate, estimate)
    }
    if (node == 1) line[++n] = sprintf("0,1,%d,0,12,1,%d,0,0,%d,0,0,0,0,1", supply, estimate, supply_head)
  }
  cal = folder "/VORK.CAL"
  for (k = 1; k <= n; k++) printf "%s\r\n", line[k] > cal
  printf "999\r\n" > cal
  # Supply 1, design pressure, default K-factor, supplies 2 and 3, a text, plain calculation,
  # design node, design K-factor, average imbalance, allowable imbalance, inflow estimate.
  printf "%d,0,5.6,0,0,\"GRID\",0,0,0,0,%s,0\r\n", supply, allowable > cal
  element_count = int(n / 2) + 1
  tmp = folder "/VORK.TMP"
  printf "0,\"\037\036\034\033\",\"\037\",\"GRID OF %d NODES\",\"GRID\",%d,0,0,0,0,0,0,%d,%d,0,0,120\r\n", R * C, element_count, damping, damping > tmp
}'
