// The program's load configuration: DLLs that the loader finds for it come from System32 alone.
#include <windows.h>

#include <cstddef>

// Windows 10 1607 and later apply DependentLoadFlags to the DLLs that the program's own header imports (Microsoft's
// page for the linker option: a module's statically linked imports; an earlier revision said that it does not apply
// recursively, so the imports of those imports are searched as usual). Everything loaded from the program's first
// step on follows NarrowDllSearch; older systems read the structure as the Windows 7 loader did and pass the field by. The
// Windows 7 headers still call it Reserved1. Only the program links this in (cmake/Windows.cmake asks for it by
// name), and the build fills the directory entry that points here (tools/loadconfig/fill-directory.py).
namespace {

constexpr IMAGE_LOAD_CONFIG_DIRECTORY LoadConfiguration() {
    IMAGE_LOAD_CONFIG_DIRECTORY configuration{};
    configuration.Size = sizeof(configuration);
    configuration.Reserved1 = LOAD_LIBRARY_SEARCH_SYSTEM32;
    return configuration;
}

}  // namespace

extern "C" constinit const IMAGE_LOAD_CONFIG_DIRECTORY _load_config_used = LoadConfiguration();
static_assert(offsetof(IMAGE_LOAD_CONFIG_DIRECTORY, Reserved1) == (sizeof(void*) == 8 ? 0x4E : 0x36),
              "DependentLoadFlags' place in the load configuration");
