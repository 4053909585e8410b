/*
 * Holds the expected border patterns as plain strings for BorderTest. That test checks the
 * renderer's width, period and line tables against them and compares drawn borders dot by dot.
 * Line d of a row is the strip d dots in from the rectangle's edge. Character k of a line is the
 * colour at position k along that strip, taken modulo P. Rows 0 to 26 use only '#' and '.', and
 * rows 27 to 44 only the fixed colours and '.', which is why BorderTest treats patterns below 27
 * as drawn in the border colour.
 */
#pragma once
// The 45 border patterns as data of their own, typed in apart from the drawing code so that a
// slip in either shows: the width b, the period P and the lines of the top strip, outer to inner
// ('#' the border colour, 'G' 'R' 'Y' fixed colours, '.' black). The other strips turn these
// lines with their edge, except where kBottomReversed and kPattern34RightInner say otherwise.

#include <string>
#include <vector>

namespace brixel::test {

// One pattern; its index in the table is its pattern number.
struct BorderPatternRow {
    // One line per dot of border width; the tests read lines[d] for d from 0 to b - 1.
    int b;
    // Repeat length: the tests take the character at position k % P. A strip longer than P repeats
    // the line, and a shorter one shows only its start.
    int P;
    // Row 3 as an example: b = 1, P = 4 and '##..', so positions 0, 1, 4, 5, 8, 9 and so on are
    // lit, and 2, 3, 6, 7 and so on are black.
    std::vector<std::string> lines;
};

// Entry k is pattern k, as the trailing comments number them, and BorderTest asserts that the size
// equals kBorderPatternCount. Row 8 shows why kBottomReversed exists: on the top strip its outer
// line is dashed and its inner line solid, while the bottom strip puts the solid line outermost.
// Row 34's inner line '.G...R...Y..' is replaced on the right strip by kPattern34RightInner.
inline const std::vector<BorderPatternRow> kBorderPatternRows = {
    {1, 32, {"################................"}},                                                // 0
    {1, 16, {"########........"}},                                                                // 1
    {1, 8, {"####...."}},                                                                         // 2
    {1, 4, {"##.."}},                                                                             // 3
    {1, 2, {"#."}},                                                                               // 4
    {2, 32, {"################................", "################................"}},            // 5
    {2, 16, {"########........", "########........"}},                                            // 6
    {2, 8, {"####....", "####...."}},                                                             // 7
    {2, 16, {"########........", "################"}},                                            // 8
    {3, 16, {"......#.........", "########........", "......#........."}},                        // 9
    {3, 16, {"########........", "################", "########........"}},                        // 10
    {3, 8, {"####....", "########", "####...."}},                                                 // 11
    {3, 8, {"#..#....", ".#..#...", "#..#...."}},                                                 // 12
    {3, 4, {"#...", ".#..", "#..."}},                                                             // 13
    {3, 4, {".#..", "#.#.", ".#.."}},                                                             // 14
    {4, 8, {"...#....", "..###...", ".#####..", "#######."}},                                     // 15
    {4, 8, {"#######.", ".#####..", "..###...", "...#...."}},                                     // 16
    {4, 8, {"...#....", "..#.#...", ".#...#..", "#######."}},                                     // 17
    {4, 8, {"####...#", "...#...#", "...#...#", "...#####"}},                                     // 18
    {7, 8, {"..###...", ".#####..", "##...##.", "##...##.", "##...##.", ".#####..", "..###..."}}, // 19
    {7, 8, {"..###...", ".#...#..", "#.#.#.#.", "#.....#.", "#..#..#.", ".#...#..", "..###..."}}, // 20
    {7, 8, {"#######.", "#.....#.", "###.###.", "..#.#...", "###.###.", "#.....#.", "#######."}}, // 21
    {7,
     20,
     {"..###.#...#.#...#...", ".#....#...#.##..#...", "#.....#...#.###.#...", "#.....#####.#####...",
      "#.....#...#.#.###...", ".#....#...#.#..##...", "..###.#...#.#...#..."}}, // 22
    {7,
     20,
     {"#...#.#####....##...", "#...#.#.......###...", "#...#.#......##.#...", "#...#.#####.##..#...",
      "#...#.....#.#####...", "#...#.....#.#...#...", "#####.#####.#...#..."}}, // 23
    {7,
     16,
     {"####.#...#......", "#..#.#..#.......", "#..#.#.#........", "#..#.##.........", "#..#.#.#........",
      "#..#.#..#.......", "####.#...#......"}},                                                   // 24
    {7, 8, {"..###...", ".#####..", "#######.", "#######.", "#######.", ".#####..", "..###..."}}, // 25
    {7,
     16,
     {"......#.........", "....#####.......", "..#########.....", "#############...", "..#########.....",
      "....#####.......", "......#........."}},                                        // 26
    {1, 32, {"GGGGGGGG...RRRRRRRR...YYYYYYYY.."}},                                     // 27
    {1, 32, {"GGGGGGGGRRRRRRRRYYYYYYYY........"}},                                     // 28
    {2, 32, {"GGGGGGGGRRRRRRRRYYYYYYYY........", "GGGGGGGGRRRRRRRRYYYYYYYY........"}}, // 29
    {2, 32, {"GGGGGGGG...RRRRRRRR...YYYYYYYY..", "YYYYYYYY...GGGGGGGG...RRRRRRRR.."}}, // 30
    {2, 16, {"GGGGGGGGRRRRRRRR", "GGGGGGGGRRRRRRRR"}},                                 // 31
    {3,
     32,
     {"......G..........R..........Y...", "GGGGGGGG...RRRRRRRR...YYYYYYYY..",
      "......G..........R..........Y..."}}, // 32
    {3,
     32,
     {"GGGGGGGG...RRRRRRRR...YYYYYYYY..", "YYYYYYYY...GGGGGGGG...RRRRRRRR..",
      "RRRRRRRR...YYYYYYYY...GGGGGGGG.."}},                    // 33
    {3, 12, {".G...R...Y..", "G.G.R.R.Y.Y.", ".G...R...Y.."}}, // 34
    {4,
     24,
     {"...G.......R.......Y....", "..GGG.....RRR.....YYY...", ".GGGGG...RRRRR...YYYYY..",
      "GGGGGGG.RRRRRRR.YYYYYYY."}}, // 35
    {4,
     24,
     {"GGGGGGG.RRRRRRR.YYYYYYY.", ".GGGGG...RRRRR...YYYYY..", "..GGG.....RRR.....YYY...",
      "...G.......R.......Y...."}}, // 36
    {4,
     32,
     {"...G.......R.......Y............", "..GGG.....RRR.....YYY...........",
      ".GGGGG...RRRRR...YYYYY..........", "GGGGGGG.RRRRRRR.YYYYYYY........."}}, // 37
    {4,
     32,
     {"GGGGGGG.RRRRRRR.YYYYYYY.........", ".GGGGG...RRRRR...YYYYY..........",
      "..GGG.....RRR.....YYY...........", "...G.......R.......Y............"}}, // 38
    {4,
     24,
     {"...G.......R.......Y....", "..G.G.....R.R.....Y.Y...", ".G...G...R...R...Y...Y..",
      "GGGGGGG.RRRRRRR.YYYYYYY."}}, // 39
    {4,
     24,
     {"GGGG...GRRRR...RYYYY...Y", "...G...G...R...R...Y...Y", "...G...G...R...R...Y...Y",
      "...GGGGG...RRRRR...YYYYY"}}, // 40
    {7,
     24,
     {"..GGG.....RRR.....YYY...", ".GGGGG...RRRRR...YYYYY..", "GG...GG.RR...RR.YY...YY.",
      "GG...GG.RR...RR.YY...YY.", "GG...GG.RR...RR.YY...YY.", ".GGGGG...RRRRR...YYYYY..",
      "..GGG.....RRR.....YYY..."}}, // 41
    {7,
     24,
     {"..GGG.....RRR.....YYY...", ".G...G...R...R...Y...Y..", "G.G.G.G.R.R.R.R.Y.Y.Y.Y.",
      "G.....G.R.....R.Y.....Y.", "G..G..G.R..R..R.Y..Y..Y.", ".G...G...R...R...Y...Y..",
      "..GGG.....RRR.....YYY..."}}, // 42
    {7,
     20,
     {"..RRR.G...G.Y...Y...", ".R....G...G.YY..Y...", "R.....G...G.YYY.Y...", "R.....GGGGG.YYYYY...",
      "R.....G...G.Y.YYY...", ".R....G...G.Y..YY...", "..RRR.G...G.Y...Y..."}}, // 43
    {7,
     20,
     {"R...R.GGGGG....YY...", "R...R.G.......YYY...", "R...R.G......YY.Y...", "R...R.GGGGG.YY..Y...",
      "R...R.....G.YYYYY...", "R...R.....G.Y...Y...", "RRRRR.GGGGG.Y...Y..."}}, // 44
};

// Patterns whose bottom strip has its lines in the opposite order: the outer row is the table's
// innermost line.
inline const std::vector<int> kBottomReversed = {8, 22, 43};

// Pattern 34's right strip: its innermost line differs from the top strip's.
inline const std::string kPattern34RightInner = ".....GRY....";

} // namespace brixel::test
