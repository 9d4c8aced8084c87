#pragma once

// What crosses between the rulework library and its containers. A container links nothing of
// the library: it loads it at run time, asks DllGetClassObject for the class factory of a
// control and talks to the instances through the interfaces below, so the library can be
// replaced or registered elsewhere without rebuilding the container.

#include "separator/PropertyBag.h"

#include <cstdint>

class QWidget;

#if defined(_WIN32)
#define RULEWORK_EXPORT __declspec(dllexport)
#else
#define RULEWORK_EXPORT __attribute__((visibility("default")))
#endif

namespace rulework {

// Result codes of the entry points and of the property events, valued as the component
// model's own so that callers on every platform read them alike.
namespace hr {
inline constexpr std::int32_t S_Ok = 0;
inline constexpr std::int32_t S_False = 1;
inline constexpr std::int32_t E_Fail = static_cast<std::int32_t>(0x80004005u);
inline constexpr std::int32_t E_Pointer = static_cast<std::int32_t>(0x80004003u);
inline constexpr std::int32_t E_NoInterface = static_cast<std::int32_t>(0x80004002u);
inline constexpr std::int32_t ClassNotAvailable = static_cast<std::int32_t>(0x80040111u);
inline constexpr std::int32_t SelfRegClass = static_cast<std::int32_t>(0x80040201u);
// A property value the control cannot take (a colour that is none, a back style out of range).
inline constexpr std::int32_t InvalidPropertyValue = static_cast<std::int32_t>(0x800A017Cu);
// A stored number too large for its property.
inline constexpr std::int32_t Overflow = static_cast<std::int32_t>(0x800A0006u);
} // namespace hr

// The library's public enumerations.
enum DirectionEnum : std::int32_t { Horizontal = 0, Vertical = 1 };
enum BackStyleEnum : std::int32_t { Transparent = 0, Opaque = 1 };

inline constexpr const char* LineSeparatorProgId = "RuleworkProject.LineSeparator";
// The interface DllGetClassObject hands out; the number changes with the interfaces below.
inline constexpr const char* ClassFactoryIid = "rulework.ClassFactory.1";

// One separator instance as its container sees it. The widget belongs to the parent it was
// created with and goes with it.
class SeparatorControl {
  public:
    virtual QWidget* Widget() = 0;
    // OLE colour: 0x00BBGGRR, or 0x80000000 + a system colour index.
    virtual std::uint32_t BackColor() const = 0;
    virtual std::int32_t SetBackColor(std::uint32_t color) = 0;
    virtual std::int32_t Direction() const = 0;
    virtual void SetDirection(std::int32_t direction) = 0;
    // The container's read and write property events; the result is the event's failure code.
    virtual std::int32_t ReadProperties(PropertyBag& bag) = 0;
    virtual std::int32_t WriteProperties(PropertyBag& bag) = 0;

  protected:
    ~SeparatorControl() = default;
};

class ClassFactory {
  public:
    // A new instance as a child of parent; nullptr when none can be made.
    virtual SeparatorControl* CreateInstance(QWidget* parent) = 0;
    // A locked server stays loaded even without instances.
    virtual void LockServer(bool lock) = 0;

  protected:
    ~ClassFactory() = default;
};

} // namespace rulework

extern "C" {
// Writes the library's programmatic identifiers and its path to the per-user registry.
RULEWORK_EXPORT std::int32_t DllRegisterServer();
// Removes them again.
RULEWORK_EXPORT std::int32_t DllUnregisterServer();
// classId is a programmatic identifier; iid must be ClassFactoryIid. *object receives a
// rulework::ClassFactory* that lives as long as the library.
RULEWORK_EXPORT std::int32_t DllGetClassObject(const char* classId, const char* iid, void** object);
// S_Ok when no instance lives and no server lock is held, else S_False.
RULEWORK_EXPORT std::int32_t DllCanUnloadNow();

using DllGetClassObjectFn = std::int32_t (*)(const char*, const char*, void**);
using DllServerFn = std::int32_t (*)();
}
