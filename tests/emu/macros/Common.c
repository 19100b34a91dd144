static WORD s_calls;
WORD s_seed = 0x1234;
WORD s_steps[3] = {5, 6, 7};
WORD s_table[4] __attribute__((section("MacroTable"))) = {1, 2, 3, 4};

static WORD Weighted(WORD a, WORD b)
{
	return (WORD)(a * 3 + b - 7);
}
