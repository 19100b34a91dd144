/* Stores integer and float results; a zero PSW[1] divides by 1. */
PSW[10] = Weighted(PSW[0], PSW[1]);
PSW[11] = (WORD)(PSW[0] / (PSW[1] ? PSW[1] : 1));
PSW[12] = (WORD)(PSW[0] % 7);
FPSW[20] = (float)PSW[0] * 0.5f + 0.25f;
