#pragma once
// A file's access ACL, as the extended attribute that holds it: read, weighed
// and given to a new file. The list of entries beyond the permission bits
// (one more user, a group shut out) is the file's owner's choice, which a
// copy must neither widen nor drop where it stands for that file. What the
// program does with an ACL it cannot read, or cannot give, is decided here
// alone.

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

// An ACL that cannot be read weighs differently on the two sides of a copy:
// - on the file a game is read from (open at the descriptor), it gives no
//   one anything: the game loads all the same, and its copies are for their
//   owner alone;
mode_t partagelu(int fd);
// - on the file a save would replace (at a path that reaches it alone, see
//   entreenom.h), it fails the save (false), as its status would: what that
//   file lets in or shuts out cannot be told. Its ACL comes back too, for a
//   copy that stands for that file.
bool partageremplace(const std::string& chemin, std::string& acl, mode_t& partage);

// Gives the new file open at the descriptor that ACL, or, when it is empty,
// takes away the one it has, if any (one that its directory handed down,
// say). A file system that cannot hold an ACL at all gives none: posee is
// then false, and the copy is to be bounded as one without its file's own
// rights. False when it cannot be done otherwise.
bool poseacl(int fd, const std::string& acl, bool& posee);
