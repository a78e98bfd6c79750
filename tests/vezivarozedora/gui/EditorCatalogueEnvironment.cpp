// The suite installs the editor catalogue before its first test.
#include "vezivarozedora/EditorCatalogueEnvironment.h"
