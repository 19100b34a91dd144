/* Grades PSW[2] as 1, 2 or 3 and maps PSW[3], with 99 outside 0..5. */
if (PSW[2] > 100)
	PSW[14] = 1;
else if (PSW[2] == 50)
	PSW[14] = 2;
else
	PSW[14] = 3;
switch (PSW[3]) {
case 0: PSW[15] = 10; break;
case 1: PSW[15] = 11; break;
case 2: PSW[15] = 12; break;
case 3: PSW[15] = 13; break;
case 4: PSW[15] = 14; break;
case 5: PSW[15] = 15; break;
default: PSW[15] = 99; break;
}
