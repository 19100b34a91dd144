#include <errno.h>
#include <stdio.h>
static WORD s_calls;
WORD s_seed = 0x1234;
WORD s_steps[3] = {5, 6, 7};
WORD s_table[4] __attribute__((section("MacroTable"))) = {1, 2, 3, 4};
/* Where the early macro leaves its answers: a scratch area of the test panel. */
static volatile DWORD* const s_answers = (volatile DWORD*)0x60006000;

static WORD Weighted(WORD a, WORD b)
{
	return (WORD)(a * 3 + b - 7);
}
