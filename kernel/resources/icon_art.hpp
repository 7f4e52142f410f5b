#pragma once
// Pixel art for the two icons the device description shows: the maker's mark and the
// transmitter itself. Each image is one string a row, one character a pixel; the palette
// maps every character to its colour. Kept as text so the drawings can be read and edited
// in place.
#include <cstdint>
#include <string_view>

namespace kernel::resources {

struct PaletteEntry {
  char key;
  std::uint8_t r, g, b;
};

// The maker's mark, 32 x 32: a white "Q" on a rounded navy tile, its tail a water drop.
inline constexpr PaletteEntry kMakerPalette[] = {
    {'.', 255, 255, 255},  // outside the tile
    {'N', 14, 58, 110},    // navy tile
    {'W', 255, 255, 255},  // the letter, drop highlight
    {'C', 64, 196, 232},   // the drop
};

inline constexpr std::string_view kMakerArt[32] = {
    ".......NNNNNNNNNNNNNNNNNN.......",
    "....NNNNNNNNNNNNNNNNNNNNNNNN....",
    "...NNNNNNNNNNNNNNNNNNNNNNNNNN...",
    "..NNNNNNNNNNNNNNNNNNNNNNNNNNNN..",
    ".NNNNNNNNNNWWWWWWWWNNNNNNNNNNNN.",
    ".NNNNNNNNWWWWWWWWWWWWNNNNNNNNNN.",
    ".NNNNNNNWWWWWWWWWWWWWWNNNNNNNNN.",
    "NNNNNNNWWWWWWWWWWWWWWWWNNNNNNNNN",
    "NNNNNNWWWWWWWWWWWWWWWWWWNNNNNNNN",
    "NNNNNNWWWWWWNNNNNNWWWWWWNNNNNNNN",
    "NNNNNWWWWWWNNNNNNNNWWWWWWNNNNNNN",
    "NNNNNWWWWWWNNNNNNNNWWWWWWNNNNNNN",
    "NNNNNWWWWWNNNNNNNNNNWWWWWNNNNNNN",
    "NNNNNWWWWWNNNNNNNNNNWWWWWNNNNNNN",
    "NNNNNWWWWWNNNNNNNNNNWWWWWNNNNNNN",
    "NNNNNWWWWWNNNNNNNNNNWWWWWNNNNNNN",
    "NNNNNWWWWWWNNNNNNNNWWWWWWNNNNNNN",
    "NNNNNWWWWWWNNNNNNNNNNWWWWNNNNNNN",
    "NNNNNNWWWWWWWNNNNNCCNNNWNNNNNNNN",
    "NNNNNNNWWWWWWWWWWNCCCCNNNNNNNNNN",
    "NNNNNNNWWWWWWWWWWWNCCCCCCCNNNNNN",
    "NNNNNNNNWWWWWWWWWWNCCWWCCCCNNNNN",
    "NNNNNNNNNNWWWWWWWWWNCWWCCCCCNNNN",
    "NNNNNNNNNNNNWWWWWWNNCCWCCCCCNNNN",
    "NNNNNNNNNNNNNNNNNNNNCCCCCCCCNNNN",
    ".NNNNNNNNNNNNNNNNNNNCCCCCCCCNNN.",
    ".NNNNNNNNNNNNNNNNNNNNCCCCCCNNNN.",
    ".NNNNNNNNNNNNNNNNNNNNNCCCNNNNNN.",
    "..NNNNNNNNNNNNNNNNNNNNNNNNNNNN..",
    "...NNNNNNNNNNNNNNNNNNNNNNNNNN...",
    "....NNNNNNNNNNNNNNNNNNNNNNNN....",
    ".......NNNNNNNNNNNNNNNNNN.......",
};

// The transmitter with its probe, 48 x 48: electronics head with display window and cable
// gland, hex process connection and thread, and the rod probe reaching down into the liquid.
inline constexpr PaletteEntry kDevicePalette[] = {
    {'.', 244, 247, 250},  // background
    {'K', 38, 44, 54},     // outline, display digits
    {'L', 226, 231, 236},  // metal, lit
    {'S', 176, 184, 194},  // metal
    {'G', 120, 130, 142},  // metal, shaded; cable
    {'E', 170, 214, 186},  // display glass
    {'B', 40, 110, 200},   // liquid surface
    {'b', 140, 190, 240},  // liquid
};

inline constexpr std::string_view kDeviceArt[48] = {
    "..............KKKKKKKKKKKKKKKKKKKK..............",
    "...........KKKLLLLLLLLLLLLLLLLLLLLKKK...........",
    "..........KLLLLLLLLLLLKKKKLLLLLLLLLLLK..........",
    ".........KLLLLLLLLLLKGGGGGGKLLLLLLLLLLK.........",
    ".........KLLLLLLLLLKGGGKKGGGKLLLLLLLLLK.........",
    "....KKKKKKSSSSSSSSKGGKEEEEKGGKSSSSSSSSK.........",
    "....KSSSKSSSSSSSSKGGKEEEEEEKGGKSSSSSSSSK........",
    "KKKKKSSSKSSSSSSSSKGKEEEEEEEEKGKSSSSSSSSK........",
    "GGGGKSSSKSSSSSSSSKGKEKKKKKKEKGKSSSSSSSSK........",
    "GGGGKGGGKSSSSSSSSKGKEEEEEEEEKGKSSSSSSSSK........",
    "GGGGKSSSKSSSSSSSSKGKEKKKKEEEKGKSSSSSSSSK........",
    "KKKKKSSSKSSSSSSSSKGKEEEEEEEEKGKSSSSSSSSK........",
    "....KSSSKSSSSSSSSKGGKEEEEEEKGGKSSSSSSSSK........",
    "....KKKKKKSSSSSSSSKGGKEEEEKGGKSSSSSSSSK.........",
    ".........KSSSSSSSSSKGGGKKGGGKSSSSSSSSSK.........",
    ".........KGGGGGGGGGGKGGGGGGKGGGGGGGGGGK.........",
    "..........KGGGGGGGGGGGKKKKGGGGGGGGGGGK..........",
    "...........KKKGGGGGGGGGGGGGGGGGGGGKKK...........",
    "..............KKKKKKGGGGGGGGKKKKKK..............",
    "...................KGGGGGGGGK...................",
    "...................KGGGGGGGGK...................",
    "..............KKKKKKKKKKKKKKKKKKKK..............",
    "..............KLLLLGLLLLGLLLLGLLLK..............",
    "..............KSSSSGSSSSGSSSSGSSSK..............",
    "..............KSSSSGSSSSGSSSSGSSSK..............",
    "..............KKKKKKKKKKKKKKKKKKKK..............",
    "..................KGGGGGGGGGGK..................",
    "..................KSSSSSSSSSSK..................",
    "..................KGGGGGGGGGGK..................",
    "..................KSSSSSSSSSSK..................",
    "..................KKKKKLLKKKKK..................",
    "......................KLLK......................",
    "......................KLLK......................",
    "......................KLLK......................",
    "......................KLLK......................",
    "......................KLLK......................",
    "..BBBBBBBBBBBBBBBBBBBBKLLKBBBBBBBBBBBBBBBBBBBB..",
    "..bbbbbbbbbbbbbbbbbbbbKLLKbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbKLLKbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbKLLKbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbKLLKbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbKLLKbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbKLLKbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbKLLKbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbKKKKbbbbbbbbbbbbbbbbbbbb..",
    "..bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb..",
    "................................................",
    "................................................",
};

}  // namespace kernel::resources
