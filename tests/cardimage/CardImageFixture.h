/*
 * Builds an in-memory screen for the card-image tests. CardScreen holds an AppState and a
 * ScreenNode: the constructor sets the model, colour mode and size codes and fixes the clock;
 * addProgram and addArea grow the screen's lists and give the model matching records; place
 * positions an area. buildBlocks must run after the areas are set up, because it takes the
 * programme count from the screen, resets the card image and builds the parameter blocks. block
 * and byteAt then read bytes back from a programme's block.
 */
#pragma once
// A screen with programmes and areas made the way the editor makes them, for the card-image tests.

#include "cardimage/ParamBlocks.h"
#include "model/AppState.h"
#include "model/Project.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brixel::test {

using Bytes = std::vector<std::uint8_t>;

struct CardScreen {
    AppState state;
    ScreenNode screen;

    // modelIndex 2 is code 34, 5 is code 82, 0 is code 18, 8 is code 161.
    explicit CardScreen(int modelIndex = 2, int colourMode = 0, int widthCode = 30, int heightCode = 2) {
        state.params.modelIndex = static_cast<std::uint8_t>(modelIndex);
        state.params.colourMode = static_cast<std::uint8_t>(colourMode);
        // The width code is split over two bytes: 30 gives hi 0 and lo 30, while 300 would give hi
        // 1 and lo 44.
        state.params.widthCodeHi = static_cast<std::uint8_t>(widthCode >> 8);
        state.params.widthCodeLo = static_cast<std::uint8_t>(widthCode & 0xFF);
        state.params.heightCode = static_cast<std::uint8_t>(heightCode);
        // A fixed clock lets anything that stores the time give the same bytes on every run.
        state.now = [] { return QDateTime(QDate(2026, 3, 10), QTime(9, 30, 15)); }; // a Tuesday
        state.currentScreenNo = 1;
    }

    int addProgram() {
        screen.programs.push_back({});
        // Programmes are numbered from 1: the new programme's number is the list size after the
        // push, and clearProgramme gives it blank model records.
        const int p = static_cast<int>(screen.programs.size());
        state.model.clearProgramme(p);
        return p;
    }

    // Adds an area with its default records and returns its position.
    int addArea(int p, const std::string& name) {
        // p is 1-based and must name a programme already added; the area number is likewise its
        // 1-based position.
        auto& areas = screen.programs[static_cast<std::size_t>(p - 1)].areas;
        areas.push_back(name);
        const int a = static_cast<int>(areas.size());
        giveAreaDefaults(state, p, a, name);
        return a;
    }

    AreaRecord& area(int p, int a) { return state.model.area(p, a); }

    void place(int p, int a, int top, int height, int left, int right) {
        AreaRecord& r = area(p, a);
        r.setTop(top);
        r.setHeight(height);
        r.setLeft(left);
        r.setRight(right);
    }

    void buildBlocks() {
        // The count is read from the screen here, so programmes added after a call are only seen
        // by the next call.
        state.programCount = static_cast<int>(screen.programs.size());
        cardimage::resetCardImage(state);
        cardimage::buildParameterBlocks(state, &screen);
    }

    Bytes block(int p, std::size_t at, std::size_t n) const {
        const std::uint8_t* b = cardimage::blockOf(state, p) + at;
        return Bytes(b, b + n);
    }
    std::uint8_t byteAt(int p, std::size_t at) const { return cardimage::blockOf(state, p)[at]; }
};

inline Bytes ff(std::size_t n) {
    return Bytes(n, 0xFF);
}

} // namespace brixel::test
