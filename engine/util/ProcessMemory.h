#pragma once

// Reports and rankings over a long history build lists of a hundred thousand
// rows and more, then let them go. By default the C library hands such blocks
// back to the system at once, so the next report faults every page in again,
// which on some virtual machines costs more than the query itself. Called once
// at start-up, this keeps up to 64 MB of freed memory for reuse.
void KeepFreedMemoryForReuse();

// Hands the free memory of every heap (one per thread that allocated) back to
// the system. A long run whose workers come and go leaves freed blocks in many
// heaps, each below the size the heap gives back by itself; a task that runs
// for a long time calls this now and then.
void ReturnFreedMemory();
