// The record into the controls, the numbers first, then the check states as
// they are: a set that the file holds inconsistently is shown as it is.
#include "config/config_dialog.h"

#include "resources/resource.h"
#include "settings/settings.h"

namespace {

void SetCheck(HWND dialog, int id, INT value) {
    SendDlgItemMessageA(dialog, id, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

}  // namespace

void ShowSettings(HWND dialog) {
    SetDlgItemInt(dialog, IDC_AVERAGE_RADIUS, static_cast<UINT>(SaverSettings.averageRadius), FALSE);
    SetDlgItemInt(dialog, IDC_WASH_INTERVAL, static_cast<UINT>(SaverSettings.washInterval), FALSE);
    SetCheck(dialog, IDC_TRANSPARENT_BURSTS, SaverSettings.transparentBursts);
    SetCheck(dialog, IDC_START_DESKTOP, SaverSettings.startOnDesktop);
    SetCheck(dialog, IDC_START_BLACK, SaverSettings.startOnBlack);
    SetCheck(dialog, IDC_DENSITY_THICK, SaverSettings.densityThick);
    SetCheck(dialog, IDC_DENSITY_NORMAL, SaverSettings.densityNormal);
    SetCheck(dialog, IDC_DENSITY_THIN, SaverSettings.densityThin);
    SetCheck(dialog, IDC_DENSE_CENTRE, SaverSettings.denseCentre);
    SetCheck(dialog, IDC_UNIFORM_SPREAD, SaverSettings.uniformSpread);
}
