#pragma once
// The rights of the file a text was read from: a copy of that text is never
// given more than them (see droitsfichier.h).

#include <sys/types.h>

struct Provenance {
    // Its permission bits (rwx for owner, group and others)...
    mode_t mode = 0;
    // ...and the group its group bits are for.
    gid_t groupe = 0;
};
