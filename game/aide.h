#pragma once

// The usage text of the command line and of the in-game commands.
void afficheaide();
// The contact lines and the version history.
void afficheversion();
