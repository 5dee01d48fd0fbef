#pragma once
// Commands that fill derived attributes of the active object in table
// linfos: its reference point as UTM or Gauss-Krueger coordinates (whole
// units, halves to even), both pairs and the area after a paste; and the
// attribute hook that clears a plant record's status "e".
#include <string>

namespace kx::editledger {

void SetETRS89Proc();
void SetGaussKruegerProc();
void AfterPasteDataProc();
// On a plant site (class 7660160) whose Pflanzenliste status is "e", the
// status is cleared.
void DeletePflanzenStatusProc();

}  // namespace kx::editledger
