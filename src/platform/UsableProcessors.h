#pragma once

// The processors this process may run on (its affinity), at least one. The
// helper threads of an open, a save and the freeing of a project are counted
// from it, so that a program kept to two processors starts no more helpers
// than it can run.
int UsableProcessors();
