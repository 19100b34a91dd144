/* Stores library call results in PSW[16..19]; a failed Read leaves PSW[16] alone. */
DWORD value = 0;
if (Read(PLC, 1, 4, 200, 0, TYPE_WORD, &value))
	PSW[16] = (WORD)(value + 1);
Write(PLC, 1, 4, 100, 0, TYPE_WORD, PSW[4]);
SetPSB(3);
PSW[17] = GetPSBStatus(5);
PSW[18] = (WORD)Crc16((BYTE*)"123456789", 9, 0xA001, 0xFFFF);
PSW[19] = ScreenJump(7);
