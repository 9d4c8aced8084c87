#pragma once

#include <QString>

namespace rulework {

// The per-user registry of component libraries on platforms without a component runtime of
// their own: one file that maps programmatic identifiers to library paths. Registering a
// library writes its identifiers and its path; unregistering removes them; a container looks
// an identifier up to know which library to load.
//
// The file is RULEWORK_REGISTRY when that environment variable is set, else
// "rulework/registry.ini" in the user's configuration folder.
QString RegistryFile();

bool RegisterProgId(const QString& registryFile, const QString& progId, const QString& libraryPath);
bool UnregisterProgId(const QString& registryFile, const QString& progId);
// The library registered for progId; empty when there is none.
QString RegisteredLibrary(const QString& registryFile, const QString& progId);

} // namespace rulework
