// The four entry points of a self-registering component library. Where the platform has no
// component runtime they hand over to the per-user registry of ComponentRegistry.
#include "separator/ComponentRegistry.h"
#include "separator/LineSeparator.h"
#include "separator/RuleworkApi.h"

#include <QString>

#include <cstring>

#if defined(_WIN32)
// Lean: the component runtime's own declarations of the entry points stay out.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace rulework {

namespace {

// The file this code was loaded from, so that registration names the library wherever it lies.
QString ThisLibrary() {
#if defined(_WIN32)
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&DllRegisterServer), &module))
        return {};
    wchar_t path[MAX_PATH];
    DWORD length = GetModuleFileNameW(module, path, MAX_PATH);
    if (length == 0 || length == MAX_PATH) return {};
    return QString::fromWCharArray(path, static_cast<int>(length));
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&DllRegisterServer), &info) == 0 || !info.dli_fname)
        return {};
    return QString::fromLocal8Bit(info.dli_fname);
#endif
}

class LineSeparatorFactory final : public ClassFactory {
  public:
    SeparatorControl* CreateInstance(QWidget* parent) override { return new LineSeparator(parent); }
    void LockServer(bool lock) override { LockLibrary(lock); }
};

} // namespace

} // namespace rulework

using namespace rulework;

extern "C" {

RULEWORK_EXPORT std::int32_t DllRegisterServer() {
    QString library = ThisLibrary();
    if (library.isEmpty()) return hr::SelfRegClass;
    return RegisterProgId(RegistryFile(), LineSeparatorProgId, library) ? hr::S_Ok
                                                                        : hr::SelfRegClass;
}

RULEWORK_EXPORT std::int32_t DllUnregisterServer() {
    return UnregisterProgId(RegistryFile(), LineSeparatorProgId) ? hr::S_Ok : hr::SelfRegClass;
}

RULEWORK_EXPORT std::int32_t DllGetClassObject(const char* classId, const char* iid,
                                               void** object) {
    if (!object) return hr::E_Pointer;
    *object = nullptr;
    if (!classId || std::strcmp(classId, LineSeparatorProgId) != 0) return hr::ClassNotAvailable;
    if (!iid || std::strcmp(iid, ClassFactoryIid) != 0) return hr::E_NoInterface;
    // Stateless, so one for the life of the library is enough.
    static LineSeparatorFactory factory;
    *object = static_cast<ClassFactory*>(&factory);
    return hr::S_Ok;
}

RULEWORK_EXPORT std::int32_t DllCanUnloadNow() {
    return LibraryInUse() ? hr::S_False : hr::S_Ok;
}
}
