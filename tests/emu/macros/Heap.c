/* The C library's allocator, from the heap the macro library takes of the
 * run-time: strdup, calloc, realloc, free, a block larger than the heap,
 * which malloc refuses with NULL, and calloc of a count and size whose
 * product does not fit in 32 bits (2 x 0x80000008 is 16 bytes there), which
 * calloc refuses with NULL and ENOMEM. */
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
volatile size_t counts[2] = {2, 0x10000};
volatile size_t sizes[2] = {0x80000008u, 0x10001};
errno = 0;
words = (WORD*)calloc(counts[0], sizes[0]);
PSW[34] = (WORD)(words == NULL && errno == ENOMEM);
free(words);
words = (WORD*)calloc(counts[1], sizes[1]);
PSW[35] = (WORD)(words == NULL);
free(words);
