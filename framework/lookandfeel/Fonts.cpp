/*
 * Loads the bundled font files as JUCE typefaces, each made once on first request. Every face but
 * the last in the table is wrapped in a CustomTypeface. The wrapper takes each glyph from its own
 * file when that file maps the character, and from the last face otherwise, and copies the
 * source's kerning against glyphs already taken from it. findTypeface maps a font's family and
 * style names back to a face.
 */
#include "Fonts.h"

#include <VelmarenResources.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <mutex>

namespace Velmaren
{
namespace
{

struct FaceInfo
{
    const char* resourceName;
    const char* family;
    const char* style;
};

// Indexed by Fonts::Face: entry i describes face i, which makeTypeface and findTypeface both rely
// on.
constexpr std::array<FaceInfo, Fonts::numFaces> faceInfos
{{
    { "MetropolisThin_woff",              "Metropolis", "Thin" },
    { "MetropolisThinItalic_woff",        "Metropolis", "Thin Italic" },
    { "MetropolisExtraLight_woff",        "Metropolis", "ExtraLight" },
    { "MetropolisExtraLightItalic_woff",  "Metropolis", "ExtraLight Italic" },
    { "MetropolisLight_woff",             "Metropolis", "Light" },
    { "MetropolisLightItalic_woff",       "Metropolis", "Light Italic" },
    { "MetropolisRegular_woff",           "Metropolis", "Regular" },
    { "MetropolisRegularItalic_woff",     "Metropolis", "Italic" },
    { "MetropolisMedium_woff",            "Metropolis", "Medium" },
    { "MetropolisMediumItalic_woff",      "Metropolis", "Medium Italic" },
    { "MetropolisSemiBold_woff",          "Metropolis", "SemiBold" },
    { "MetropolisSemiBoldItalic_woff",    "Metropolis", "SemiBold Italic" },
    { "MetropolisBold_woff",              "Metropolis", "Bold" },
    { "MetropolisBoldItalic_woff",        "Metropolis", "Bold Italic" },
    { "MetropolisExtraBold_woff",         "Metropolis", "ExtraBold" },
    { "MetropolisExtraBoldItalic_woff",   "Metropolis", "ExtraBold Italic" },
    { "MetropolisBlack_woff",             "Metropolis", "Black" },
    { "MetropolisBlackItalic_woff",       "Metropolis", "Black Italic" },
    { "ManropeRegular_ttf",               "Manrope",    "Regular" }
}};

juce::MemoryBlock resourceBytes (const char* name)
{
    int size = 0;
    const auto* data = VelmarenResources::getNamedResource (name, size);
    jassert (data != nullptr);
    return { data, (size_t) size };
}

/** The characters a font file maps, read once through FreeType. */
std::vector<juce::juce_wchar> mappedCharacters (const juce::MemoryBlock& bytes)
{
    std::vector<juce::juce_wchar> characters;
    FT_Library library = nullptr;

    // If FreeType cannot start, the list is empty and every glyph is then looked for in the
    // fallback.
    if (FT_Init_FreeType (&library) != 0)
        return characters;

    FT_Face face = nullptr;

    if (FT_New_Memory_Face (library, static_cast<const FT_Byte*> (bytes.getData()), (FT_Long) bytes.getSize(), 0, &face) == 0)
    {
        FT_UInt glyphIndex = 0;

        // A glyph index of 0 ends the walk, both for an empty map and after the last character.
        for (auto c = FT_Get_First_Char (face, &glyphIndex); glyphIndex != 0; c = FT_Get_Next_Char (face, c, &glyphIndex))
            characters.push_back ((juce::juce_wchar) c);

        FT_Done_Face (face);
    }

    FT_Done_FreeType (library);
    return characters; // FreeType walks the map in ascending order
}

/** A face that takes each glyph from its own file when the file has it, and from a
    fallback face otherwise: Metropolis lacks ±, µ, ∞ and the like, which the values
    of several controls need, and a missing glyph would be drawn as a box. */
class FallbackTypeface : public juce::CustomTypeface
{
public:
    FallbackTypeface (const FaceInfo& info, juce::Typeface::Ptr fallbackFace)
        : fallback (std::move (fallbackFace))
    {
        const auto bytes = resourceBytes (info.resourceName);
        primary = juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
        primaryCharacters = mappedCharacters (bytes);
        // The ascent is the file's own, and the space character is the default glyph for
        // characters that cannot be loaded.
        setCharacteristics (info.family, info.style, primary->getAscent(), L' ');
    }

    bool loadGlyphIfPossible (juce::juce_wchar character) override
    {
        const auto fromPrimary = std::binary_search (primaryCharacters.begin(), primaryCharacters.end(), character);
        auto& source = fromPrimary ? *primary : *fallback;

        if (! fromPrimary && fallback == nullptr)
            return false; // JUCE's own fallback face takes over

        juce::Path outline;
        source.getOutlineForGlyph ((int) character, outline);
        // The glyph's advance is the source face's width for the character alone, so glyphs from
        // either face keep their own spacing.
        const auto width = source.getStringWidth (juce::String::charToString (character));
        addGlyph (character, outline, width);
        // Each source keeps its own list, so kerning is copied only between glyphs of the same
        // face; pairs across faces get none.
        addKerningWithLoaded (source, fromPrimary ? loadedFromPrimary : loadedFromFallback, character, width);
        return true;
    }

private:
    /** The source face's kerning between the new glyph and those already taken from it. */
    void addKerningWithLoaded (juce::Typeface& source, juce::Array<juce::juce_wchar>& loaded, juce::juce_wchar character, float width)
    {
        const auto single = juce::String::charToString (character);

        for (auto other : loaded)
        {
            const auto otherText = juce::String::charToString (other);
            const auto otherWidth = source.getStringWidth (otherText);

            // Kerning is the pair's width less the two single widths. For example, a pair of 1.1
            // with glyphs of 0.6 and 0.55 gives -0.05.
            if (const auto before = source.getStringWidth (single + otherText) - width - otherWidth; before != 0.0f)
                addKerningPair (character, other, before);

            if (const auto after = source.getStringWidth (otherText + single) - width - otherWidth; after != 0.0f)
                addKerningPair (other, character, after);
        }

        // The character is added after the loop, so a glyph is never paired with itself here.
        loaded.add (character);
    }

    juce::Typeface::Ptr primary, fallback;
    std::vector<juce::juce_wchar> primaryCharacters;
    juce::Array<juce::juce_wchar> loadedFromPrimary, loadedFromFallback;
};

juce::Typeface::Ptr makeTypeface (Fonts::Face face)
{
    // The fallback face is loaded unwrapped, straight from its file.
    if (face == Fonts::manropeRegular)
    {
        const auto bytes = resourceBytes (faceInfos[(size_t) face].resourceName);
        return juce::Typeface::createSystemTypefaceFor (bytes.getData(), bytes.getSize());
    }

    // Each wrapped face asks for the fallback first, so that face is made, once, before the face
    // that uses it.
    return new FallbackTypeface (faceInfos[(size_t) face], Fonts::getTypeface (Fonts::manropeRegular));
}

} // namespace

juce::Typeface::Ptr Fonts::getTypeface (Face face)
{
    jassert (face >= 0 && face < numFaces);
    // There is one slot and one once_flag per face, so concurrent first calls for the same face
    // build it only once.
    static std::array<juce::Typeface::Ptr, numFaces> typefaces;
    static std::array<std::once_flag, numFaces> made;

    std::call_once (made[(size_t) face], [face] { typefaces[(size_t) face] = makeTypeface (face); });
    return typefaces[(size_t) face];
}

juce::Font Fonts::getFont (Face face, float height)
{
    return juce::Font (getTypeface (face)).withHeight (height);
}

juce::Typeface::Ptr Fonts::findTypeface (const juce::Font& font)
{
    const auto family = font.getTypefaceName();
    const auto style = font.getTypefaceStyle();

    // The first table entry whose family and style both match wins; a font of any other name gets
    // nullptr.
    for (size_t i = 0; i < faceInfos.size(); ++i)
        if (family == faceInfos[i].family && style == faceInfos[i].style)
            return getTypeface ((Face) i);

    return nullptr;
}

} // namespace Velmaren
