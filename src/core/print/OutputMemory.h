#pragma once
// Memory kept for long paged output.

namespace az::print {

// Keeps memory the program frees inside the process from now on instead of
// handing it back to the system at once (glibc's trim and mmap thresholds).
// The PDF engine takes and frees some hundred kilobytes for every page it
// compresses; returning them to the system and faulting them in again cost
// more than drawing the page. Called by every paged output; idempotent.
void keepFreedMemoryForOutput();

} // namespace az::print
