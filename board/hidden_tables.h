// Marks around the board layer's table declarations: hidden, the module reaches the tables
// directly rather than through its global offset table, one load fewer on every lookup.
#pragma once

#if defined(__ELF__)
#define ZUVA_BEGIN_HIDDEN_TABLES _Pragma("GCC visibility push(hidden)")
#define ZUVA_END_HIDDEN_TABLES _Pragma("GCC visibility pop")
#else
#define ZUVA_BEGIN_HIDDEN_TABLES
#define ZUVA_END_HIDDEN_TABLES
#endif
