/* Sums PSW[100..109] into PSW[13], then copies them reversed to PSW[110..119]. */
DWORD sum = 0;
int i;
for (i = 0; i < 10; i++)
	sum += PSW[100 + i];
PSW[13] = (WORD)sum;
for (i = 0; i < 10; i++)
	PSW[110 + i] = PSW[109 - i];
