/*
 * Defines the identifiers for the general preferences group and for its language and unit
 * preferences, each as a static text buffer.
 */
#include "GQuorvelGeneralPrefs.h"

#include "GStaticText.h"

const GBuffer GQuorvelGeneralPrefs::cGroupIDGeneralPrefs = GStaticText("General");
const GBuffer GQuorvelGeneralPrefs::cPrefIDLanguage = GStaticText("Language");
const GBuffer GQuorvelGeneralPrefs::cPrefIDUnit = GStaticText("Unit");
