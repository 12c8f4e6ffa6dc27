#pragma once

// Reports and rankings over a long history build lists of a hundred thousand
// rows and more, then let them go. By default the C library hands such blocks
// back to the system at once, so the next report faults every page in again,
// which on some virtual machines costs more than the query itself. Called once
// at start-up, this keeps up to 64 MB of freed memory for reuse.
void KeepFreedMemoryForReuse();
