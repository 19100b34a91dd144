#pragma once

// The menu and toolbar command ids, in one place. The numbers are fixed: the
// menu and toolbar resources of the language folder name them, and several
// are stored in option files. A few numbers serve two commands in different
// windows (the tree bar's and the screen's); they keep one name each where
// both windows mean the same command.
//
// The drawing tools' ids are the unit type keys of the units they place and
// stay with the unit class table.

// ---- the framework's standard commands
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_SAVE = 57603;
constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
constexpr unsigned ID_FILE_MRU_FILE1 = 57616;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_REPLACE = 57641;
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;

// ---- the main frame
constexpr unsigned ID_VIEW_TREE = 32771;
// Shows or hides the Drawing toolbar (239); 32805 is Save to Gallery.
constexpr unsigned ID_VIEW_DRAWING_BAR = 33040;
constexpr unsigned ID_FILE_CLOSE = 32846;
constexpr unsigned ID_FILE_SAVE_AS = 32848;
constexpr unsigned ID_PFW_DATA = 32857;
constexpr unsigned ID_NEW_ITEM = 32874;
constexpr unsigned ID_SYSTEM_SETTINGS = 32905;
constexpr unsigned ID_SIMULATE_ONLINE = 32779;
constexpr unsigned ID_SIMULATE_OFFLINE = 32798;
constexpr unsigned ID_EXPORT_RUNTIME = 32807;
constexpr unsigned ID_DOWNLOAD = 32878;
constexpr unsigned ID_DOWNLOAD_WITH_SOURCE = 32927;
constexpr unsigned ID_DOWNLOAD_AGAIN = 32930;
constexpr unsigned ID_DOWNLOAD_FILE = 32961;
// The toolbar buttons that the zoom and the preview-state combos replace.
constexpr unsigned ID_ZOOM_COMBO = 32865;
constexpr unsigned ID_STATE_COMBO = 32795;

// ---- the project tree bar
constexpr unsigned ID_TREE_PROPERTIES = 32871;
constexpr unsigned ID_TREE_NEW = 32913;
constexpr unsigned ID_TREE_NEW_WINDOW = 32879;
constexpr unsigned ID_TREE_DELETE = 32876;
constexpr unsigned ID_TREE_COPY = 32868;
constexpr unsigned ID_TREE_CUT = 32870;
constexpr unsigned ID_TREE_PASTE = 32914;
constexpr unsigned ID_SAVE_SCREEN_TEMPLATE = 32945;
constexpr unsigned ID_SAVE_SYSTEM_TEMPLATES = 32814;

// ---- the macro functions in the tree bar
constexpr unsigned ID_MACRO_PROPERTIES = 32998;
constexpr unsigned ID_MACRO_NEW = 32999;
constexpr unsigned ID_MACRO_PASTE = 33031;
constexpr unsigned ID_MACRO_CHECK_COMPILE_ALL = 33032;
constexpr unsigned ID_MACRO_COPY = 33033;
constexpr unsigned ID_MACRO_EXPORT = 33034;
constexpr unsigned ID_MACRO_IMPORT = 33035;
constexpr unsigned ID_MACRO_DELETE = 33036;
constexpr unsigned ID_MACRO_CUT = 33037;
// The macro editor's own check compile (F7).
constexpr unsigned ID_MACRO_CHECK_COMPILE = 32779;

// ---- the screen editor
constexpr unsigned ID_TOGGLE_PREVIEW = 32794;
constexpr unsigned ID_UNLOCK_TREE = 32789;
constexpr unsigned ID_INSERT_TEMPLATE_FILE = 32799;
constexpr unsigned ID_SAVE_TO_GALLERY = 32805;
constexpr unsigned ID_INSERT_FROM_GALLERY = 32808;
constexpr unsigned ID_LOCK = 32811;
constexpr unsigned ID_BRING_TO_FRONT = 32812;
constexpr unsigned ID_SEND_TO_BACK = 32813;
constexpr unsigned ID_UNLOCK = 32816;
constexpr unsigned ID_GROUP = 32828;
constexpr unsigned ID_UNGROUP = 32829;
constexpr unsigned ID_SAVE_UNIT_TEMPLATE = 32849;
constexpr unsigned ID_PAIR_PROPERTIES = 32850;
constexpr unsigned ID_EDIT_COPY_UNITS = 32852;
constexpr unsigned ID_EDIT_PASTE_UNITS = 32853;
constexpr unsigned ID_EDIT_DELETE_UNITS = 32855;
constexpr unsigned ID_ZOOM_IN = 32864;
constexpr unsigned ID_ZOOM_OUT = 32866;
constexpr unsigned ID_EDIT_CUT_UNITS = 32869;
constexpr unsigned ID_TOGGLE_GRID = 32877;
constexpr unsigned ID_PROPERTIES = 32903;
constexpr unsigned ID_DELETE_SELECTION = 32904;
constexpr unsigned ID_UNIT_PROPERTIES = 32912;
constexpr unsigned ID_OPTIONS = 32915;
constexpr unsigned ID_UNIT_STRUCTURE = 32924;
constexpr unsigned ID_FLAT_STRUCTURE = 32925;
constexpr unsigned ID_TO_COMMON_LAYER = 32947;
constexpr unsigned ID_FROM_COMMON_LAYER = 32948;
constexpr unsigned ID_HIDE_UNIT = 32949;
constexpr unsigned ID_SHOW_UNIT = 32950;
constexpr unsigned ID_ALIGN_RIGHT = 32960;
constexpr unsigned ID_ALIGN_TOP = 32962;
constexpr unsigned ID_ALIGN_BOTTOM = 32963;
constexpr unsigned ID_ALIGN_LEFT = 32965;
constexpr unsigned ID_ALIGN_MIDDLES = 32966;
constexpr unsigned ID_ALIGN_CENTRES = 32968;
