// The engine's numbered options as data: each option's name, the form and size of its value, the
// check its value must pass and the text its info line puts before the value. The engine's
// setOption and getOption (EngineOptions.cpp) look a row up here, read the caller's bytes into an
// OptionValue and then act on the row's id.
#pragma once

#include <cstdint>
#include <string>

#include "drawing/OvGeometry.h"
#include "engine/OrvaneWbEngineTypes.h"
#include "ohos/IOrvaneWbRender.h"

// How an option's value sits in the caller's buffer.
enum class OptionForm {
    kBool,        // 1 byte: 0 is false, any other value true
    kInt32,       // 4 bytes
    kUint32,      // 4 bytes
    kFloat,       // 4 bytes
    kTwoFloats,   // 8 bytes: width, height
    kTwoUint32,   // 8 bytes
    kRect,        // 16 bytes: x, y, width, height as floats
    kPalmEraser,  // 20 bytes: the enable byte, three bytes of padding, four floats
};

// What a value must be besides the right size.
enum class OptionCheck {
    kAny,
    kFiniteNonNegative,  // every float finite and not below 0
    kNonZero,            // a count or duration of 0 would end every stroke at once
};

struct OptionRow {
    OrvaneEngineOptionType id;
    const char* name;    // "kOptionUIResponse"
    OptionForm form;
    OptionCheck check;
    const char* suffix;  // between the name and the value in the info line; null: no info line
};

// The value read from the caller's buffer; only the member of the row's form is meaningful.
struct OptionValue {
    bool flag = false;
    int32_t int32 = 0;
    uint32_t uint32 = 0;
    float floats[2] = {0, 0};
    uint32_t uints[2] = {0, 0};
    OvRect rect;
    OrvanePalmEraserConfig palmEraser;
};

// The row of the ids 3 to 45; null for any other id (accepted by setOption without effect).
const OptionRow* findOptionRow(uint32_t id);

// The exact size in bytes a value of this form takes.
uint32_t optionSize(OptionForm form);

// Reads a value of the row's form from a buffer of optionSize(row.form) bytes. One-byte flags are
// read as a byte compared with 0, never through a bool.
OptionValue readOptionValue(const OptionRow& row, const void* buffer);

// Whether the value passes the row's check.
bool optionValueAcceptable(const OptionRow& row, const OptionValue& value);

// The value as the info line shows it: flags as 0 or 1, pairs as "first,second", the palm eraser
// record as its enable flag and its small and large eraser sizes.
std::string optionValueText(const OptionRow& row, const OptionValue& value);
