// Durable storage of the player's files (preferences, the credential store's file).
//
// On the desktop a write is on disk when the file system call returns. A browser keeps the
// player's folder in its persistent storage and copies it there after writes: KeepWrites asks for
// that copy soon (one copy for many writes in a row).
#pragma once

namespace engine {

void KeepWrites();

}  // namespace engine
