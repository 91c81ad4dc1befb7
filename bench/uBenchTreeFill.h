// This file contains the tree fill figure of bench_forms: "#tree_fillsql"
// with two "#tree_node" definitions (1,000 parents of 100 children each,
// a key and two caption columns per level, a selection command) over a
// 100,000-row statement on SQLite, against QueryOpen of the same statement
// plus direct CreateInsertItem calls that write the same "Data", "DB" and
// "Additional" values and texts.  One line with both times (processor
// time of the user-interface thread, best and median of interleaved
// rounds) and their ratio; the goal is at most 1.5.
#pragma once

void TreeFillBenchmark();
