#pragma once

#include <cstdint>

namespace rulework {

// The container's store of a control's design-time properties. The container owns it and
// hands it to the control when the control is to read or write its properties; values are
// whole numbers, as every property of the library's controls is.
class PropertyBag {
  public:
    enum class Status { Stored, Missing, Failed };

    // The value stored under name: Missing when nothing is stored, Failed when the store cannot
    // be read or holds something that is not a whole number.
    virtual Status Read(const char* name, std::int64_t& value) = 0;
    // False when the store refuses the value.
    virtual bool Write(const char* name, std::int64_t value) = 0;

  protected:
    ~PropertyBag() = default;
};

} // namespace rulework
