// Library start-up: vnk_init at the very beginning of main, and
// vnk_init_base_unit once the load path is complete. Each runs once.
#pragma once

class ZSString;
class VNKUnit;
class VNKFile;
class VNKMeta;
class VNKInstance;
class VNKClass;
class VNKExtension;

extern VNKUnit* vnk_builtin_unit;
extern VNKFile* vnk_builtin_file;
extern VNKUnit* vnk_missing_unit;
extern VNKFile* vnk_missing_file;
extern VNKInstance* vnk_top_instance;
extern VNKClass* vnk_top_class;
extern VNKInstance* vnk_any_instance;
extern VNKClass* vnk_any_class;
extern VNKUnit* vnk_base_unit;
extern VNKInstance* vnk_state_instance;
extern VNKClass* vnk_state_class;
extern VNKExtension* vnk_state_instance_main;
extern VNKExtension* vnk_state_class_main;

// Starts the foundation, takes the program name from argv[0], makes the load
// path ".", the units "_builtin_" and "_missing_" and the classes Top and Any.
void vnk_init(int argc, char** argv);
// Back to the model vnk_init made: every unit, class, selector and unit file
// read is forgotten, the special units and Top and Any are made anew, and
// the base unit counts as not loaded. For programs that read many
// independent inputs in one run (the fuzz targets).
void vnk_reset_model();
// Loads the base unit kal and makes its class State the class of every class
// side. Without the base unit or its State the run ends with status 1.
void vnk_init_base_unit();
