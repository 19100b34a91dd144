/* The C library's allocator and formatting, answered after the early
 * macro's answers: before InitEnvironment there is no heap (NULL), and the
 * formatting of a float, which takes memory of it, ends the macro. */
char text[16];
char* copy = strdup("macro");
void* block = calloc(4, 4);
char* grown = (char*)realloc(copy, 64);
s_answers[20] = copy != NULL;
s_answers[21] = block != NULL;
s_answers[22] = grown != NULL;
free(grown ? grown : copy);
free(block);
s_answers[23] = (DWORD)sprintf(text, "%d-%s", 42, "x");
s_answers[24] = (DWORD)(text[0] | text[1] << 8 | text[2] << 16 | text[3] << 24);
s_answers[25] = 1;
s_answers[26] = (DWORD)sprintf(text, "%.3f", 1.5);
s_answers[27] = strcmp(text, "1.500") == 0;
