/* Sums the s_table words: 10 with their initial values 1 to 4. */
PSW[23] = (WORD)(s_table[0] + s_table[1] + s_table[2] + s_table[3]);
