/* A macro that ends early (PSW[51]: 1 exit, 2 abort, 3 _Exit) returns to
 * the run-time, which gets back the lock and the port the macro took. */
Lock();
Enter(PLC);
PSW[50] = 1;
switch (PSW[51]) {
case 1: exit(1); break;
case 2: abort(); break;
case 3: _Exit(2); break;
}
PSW[50] = 2;
Leave(PLC);
Unlock();
