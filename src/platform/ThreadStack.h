#pragma once

// Whether an address lies on the calling thread's own stack.
//
// Readers hand out addresses of bindings that are written to once the whole
// record is read; an address on the stack belongs to a reader's local and is
// gone by then. The stack's bounds are asked of the system once per thread.
// An address off the stack (the heap, or a sanitizer's relocated locals) is
// never taken for one on it.
bool IsOnThreadStack(const void* place);
