#pragma once
// Builds a project directory: the project (KXProjekt.kxp, Projekt.mdb) and
// its Verfahren folder (applicat.ini, Verfahren.mdb, Velano2Mapping.mdb,
// KXEvents.cfg and KXEvents.d/*.cfg), from the text sources in examples/sample.
#include <string>

namespace kx::host {

// The examples folder: the one setExamplesDir named (kxhost demo
// --examples), else KX_EXAMPLES_DIR when set, else examples/ of the source
// tree the host was built from.
std::string examplesDir();
void setExamplesDir(const std::string& dir);
// The folder of the sample's text sources (examplesDir()/sample).
std::string sampleSourceDir();

// Creates the project in dir (which must not hold a project yet). With
// sample, the sample's objects and records are added; without, the project
// has the sample's application definition and no objects.
void buildProject(const std::string& dir, bool sample);

// Adds the objects of a feature collection file (KartixFeature elements with
// gml:name, classid and a geometry) to the open session's project; returns
// their number.
int loadObjects(const std::string& gmlFile);

}  // namespace kx::host
