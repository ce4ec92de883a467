#pragma once
// A file's access ACL, as the extended attribute that holds it: read, weighed
// and given to a new file. The list of entries beyond the permission bits
// (one more user, a group shut out) is the file's owner's choice, which a
// copy must neither widen nor drop where it stands for that file.

#include <sys/types.h>

#include <string>

// The access ACL of the file open at the descriptor, or at the path (through
// a link), as the bytes of its attribute: empty for a file that has none, or
// on a file system without ACLs. False when it cannot be read.
bool litacl(int fd, std::string& acl);
bool litacl(const std::string& chemin, std::string& acl);

// What every entry but the owner's gives: named users, named groups and the
// owning group each under the mask, and others (rwx bits). A file with no
// ACL gives 07, that is no bound beyond its bits; an ACL that cannot be made
// out gives nothing.
mode_t partageacl(const std::string& acl);

// Gives the file at the descriptor that ACL, or, when it is empty, takes away
// whatever ACL the file has (one that its directory handed down, say).
bool poseacl(int fd, const std::string& acl);
