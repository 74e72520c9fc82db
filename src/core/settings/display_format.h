#pragma once
/// The body's display font and colours as they are stored under Formats, and the arithmetic of
/// the font command between the stored values, the font dialog's logical font and the point
/// sizes the dialog lists.
///
/// The stored `Size` is a character height in twips. The dialog works with a logical font
/// height in pixels, and the two are converted with the factor 14 (not the 15 twips of a pixel
/// at 96 dpi): the dialog gets Size / 14 (integer division) and Size is written back as
/// |height| x 14. A read and a write-back therefore need not give the stored number again:
/// 270 gives a height of 19, which the dialog shows as 14 points, and 14 points come back as a
/// height of -19, stored as 266. The dialog's points and heights follow the system font
/// dialog's rule at 96 logical pixels per inch: points = |height| x 72 / 96 and height =
/// -(points x 96 / 72), each rounded to the nearest whole number, halves away from zero.

#include <cstddef>
#include <string>

#include "core/settings/settings_key.h"
#include "core/types.h"

namespace tessora {

/// The six values of Formats, as the readers see them (missing values give their defaults).
struct DisplayFormat {
    DWORD bold = 0;           // 1: bold
    DWORD italic = 0;         // nonzero: italic
    std::string faceName;     // Shift_JIS, at most kMaxFaceNameBytes bytes
    DWORD size = 0;           // character height in twips
    DWORD textColor = 0;      // 0x00BBGGRR
    DWORD backColor = 0;      // 0x00BBGGRR

    bool operator==(const DisplayFormat&) const = default;
};

/// The stored defaults: "System", 270 twips, not bold, not italic, black on white.
DisplayFormat DefaultDisplayFormat();

/// Reads Formats; a key without handle (no Formats key) or a missing value gives the default.
/// The face is read into a buffer of 32 bytes, as the font's face field holds it: a stored
/// face that does not fit gives the default face.
DisplayFormat ReadDisplayFormat(const CSettingsKey& formats);

/// Writes the six values in the order the font command writes them: Bold, Italic, FaceName,
/// TextColor, BackColor, Size. Stops at the first write the store refuses and returns false
/// (`formats.GetLastFailure()` says why); true when all six were written.
bool WriteDisplayFormat(CSettingsKey& formats, const DisplayFormat& format);

/// Weights of the logical font.
inline constexpr long kFontWeightNormal = 400;
inline constexpr long kFontWeightBold = 700;
/// Longest face name, in Shift_JIS bytes, that the face field of a logical font holds.
inline constexpr std::size_t kMaxFaceNameBytes = 31;

/// The fields of the logical font the font command fills and reads back.
struct LogicalFont {
    long height = 0;          // pixels; negative: character height, positive: cell height
    long weight = kFontWeightNormal;
    bool italic = false;
    std::string faceName;     // Shift_JIS

    bool operator==(const LogicalFont&) const = default;
};

/// Twips per logical pixel in the conversions of `Size`.
inline constexpr DWORD kSizeTwipsPerPixel = 14;

/// The dialog's height for a stored Size: Size / 14.
long DialogHeightFromSize(DWORD size);
/// The Size stored for the dialog's height: |height| x 14.
DWORD SizeFromDialogHeight(long height);
/// The point size the dialog shows for a height: |height| x 72 / 96, rounded; 0 for height 0.
long PointsFromDialogHeight(long height);
/// The height the dialog gives for a point size: -(points x 96 / 72), rounded.
long DialogHeightFromPoints(long points);

/// Point sizes the dialog accepts (the body's rich-text limit is 1638 points).
inline constexpr long kMinFontPoints = 1;
inline constexpr long kMaxFontPoints = 1638;

/// The logical font the dialog opens with: weight 700 when Bold is nonzero, else 400; italic
/// when Italic is nonzero; the face; height Size / 14.
LogicalFont DialogFontFromFormat(const DisplayFormat& format);

/// What OK stores for the chosen font and colours: Bold 1 exactly when the weight is 700
/// (900, for one, stores 0), Italic 1 when italic, the face, the two colours, and Size from
/// the chosen height.
DisplayFormat FormatFromDialog(const LogicalFont& font, DWORD textColor, DWORD backColor);

}  // namespace tessora
