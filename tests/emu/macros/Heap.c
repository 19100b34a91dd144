/* The C library's allocator, from the heap the macro library takes of the
 * run-time: strdup, calloc, realloc, free, and a block larger than the heap,
 * which malloc refuses with NULL. */
char* copy = strdup("macro");
WORD* words = (WORD*)calloc(8, sizeof(WORD));
char* grown;
PSW[30] = (WORD)(copy != NULL && strcmp(copy, "macro") == 0);
PSW[31] = (WORD)(words != NULL && words[7] == 0);
grown = (char*)realloc(copy, 200);
PSW[32] = (WORD)(grown != NULL && strcmp(grown, "macro") == 0);
free(grown);
free(words);
PSW[33] = (WORD)(malloc(64 * 1024) == NULL);
