#pragma once
/// The user's own folders, as the system names them.

#include <string>

namespace tessora {

/// The user's home folder in the system's spelling: $HOME when set and not empty, else the
/// account's home folder from the user database. Empty when neither gives one.
std::string UserHomeFolder();

}  // namespace tessora
