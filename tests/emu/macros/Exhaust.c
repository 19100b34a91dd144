/* Takes every block the heap has (PSW[60] 0 and 1) and then formats a
 * float (0) or converts a long number (1), which need memory of the heap:
 * the macro ends there. PSW[60] 2 gives the blocks back. */
static void* s_taken;
char text[32];
void* block;
UINT size;
PSW[62] = PSW[63] = PSW[64] = PSW[65] = PSW[66] = 0;
if (PSW[60] == 2) {
	while (s_taken) {
		block = s_taken;
		s_taken = *(void**)block;
		free(block);
	}
	PSW[66] = 1;
	return;
}
for (size = 1024; size >= 8; size /= 2) {
	while ((block = malloc(size)) != NULL) {
		*(void**)block = s_taken;
		s_taken = block;
	}
}
PSW[61] = (WORD)(s_taken != NULL);
if (PSW[60] == 0) {
	PSW[62] = 1;
	sprintf(text, "%.3f", PSW[67] * 0.5);
	PSW[63] = 1;
} else {
	PSW[64] = 1;
	PSW[68] = (WORD)atof("1234567890123456789012345678901234567890.125e-36");
	PSW[65] = 1;
}
