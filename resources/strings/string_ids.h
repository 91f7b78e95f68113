/* Windows looks a string up by the low 16 bits of its ID, so each entry of
   a STRINGTABLE is stored under QID(full id). */
#ifndef QUILLON_STRING_IDS_H
#define QUILLON_STRING_IDS_H
#define QID(id) ((id) & 0xFFFF)
#endif
