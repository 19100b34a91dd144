/* With fresh statics PSW[22] is 18, as s_steps[0] grows after the sum. */
s_calls++;
s_seed++;
PSW[20] = s_calls;
PSW[21] = s_seed;
PSW[22] = (WORD)(s_steps[0] + s_steps[1] + s_steps[2]);
s_steps[0]++;
