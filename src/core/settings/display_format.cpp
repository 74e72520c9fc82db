/*
 * Reads and writes the stored display format and converts it to and from the font dialog's logical
 * font. ReadDisplayFormat feeds DialogFontFromFormat on the way in, and FormatFromDialog yields
 * what WriteDisplayFormat stores on the way out. Heights may have either sign, so conversions from
 * a height go through Magnitude first.
 */
#include "core/settings/display_format.h"

#include <cstdint>

#include "core/settings/settings_schema.h"

namespace tessora {
namespace {

// a x b / c rounded to the nearest whole number, halves away from zero, for a, b, c >= 0.
long MulDivRounded(std::int64_t a, std::int64_t b, std::int64_t c) {
    // Adding half the divisor before dividing rounds to nearest: 2 x 72 / 96 is 1.5, computed as
    // (288 + 96) / 192 = 2.
    return static_cast<long>((a * b * 2 + c) / (c * 2));
}

std::int64_t Magnitude(long value) {
    // Widened before the negation, since the lowest 32-bit value has no positive counterpart in 32
    // bits.
    return value < 0 ? -static_cast<std::int64_t>(value) : value;
}

}  // namespace

DisplayFormat DefaultDisplayFormat() {
    return DisplayFormat{kBold.def,      kItalic.def,    kFaceName.def,
                         kSize.def,      kTextColor.def, kBackColor.def};
}

DisplayFormat ReadDisplayFormat(const CSettingsKey& formats) {
    DisplayFormat format;
    format.bold = ReadSetting(formats, kBold);
    format.italic = ReadSetting(formats, kItalic);
    char face[kFaceNameBufferSize];
    formats.GetString(kFaceName.name, face, kFaceNameBufferSize, kFaceName.def);
    format.faceName = face;
    format.size = ReadSetting(formats, kSize);
    format.textColor = ReadSetting(formats, kTextColor);
    format.backColor = ReadSetting(formats, kBackColor);
    return format;
}

bool WriteDisplayFormat(CSettingsKey& formats, const DisplayFormat& format) {
    return WriteSetting(formats, kBold, format.bold) &&
           WriteSetting(formats, kItalic, format.italic) &&
           WriteSetting(formats, kFaceName, format.faceName) &&
           WriteSetting(formats, kTextColor, format.textColor) &&
           WriteSetting(formats, kBackColor, format.backColor) &&
           WriteSetting(formats, kSize, format.size);
}

long DialogHeightFromSize(DWORD size) {
    return static_cast<long>(size / kSizeTwipsPerPixel);
}

DWORD SizeFromDialogHeight(long height) {
    return static_cast<DWORD>(Magnitude(height) * kSizeTwipsPerPixel);
}

long PointsFromDialogHeight(long height) {
    return MulDivRounded(Magnitude(height), 72, 96);
}

long DialogHeightFromPoints(long points) {
    // 14 points give 18.67, rounded to 19 and returned as -19; the minus sign marks a character
    // height.
    return -MulDivRounded(Magnitude(points), 96, 72);
}

LogicalFont DialogFontFromFormat(const DisplayFormat& format) {
    LogicalFont font;
    font.weight = format.bold != 0 ? kFontWeightBold : kFontWeightNormal;
    font.italic = format.italic != 0;
    font.faceName = format.faceName;
    // Positive here, while DialogHeightFromPoints gives negative heights; SizeFromDialogHeight
    // stores the same Size for 19 and -19.
    font.height = DialogHeightFromSize(format.size);
    return font;
}

DisplayFormat FormatFromDialog(const LogicalFont& font, DWORD textColor, DWORD backColor) {
    DisplayFormat format;
    // Not the mirror of DialogFontFromFormat: a stored Bold of 5 opens as weight 700 and comes
    // back as 1.
    format.bold = font.weight == kFontWeightBold ? 1 : 0;
    format.italic = font.italic ? 1 : 0;
    format.faceName = font.faceName;
    format.textColor = textColor;
    format.backColor = backColor;
    format.size = SizeFromDialogHeight(font.height);
    return format;
}

}  // namespace tessora
