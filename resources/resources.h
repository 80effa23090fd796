/* Resource ids shared by qvbox.rc and the program. The button bitmaps are loaded by
   name ("POWR_OUT", "POWR_IN", ...), so only the icon needs a number. */
#ifndef QVBOX_RESOURCES_H
#define QVBOX_RESOURCES_H

#define IDI_QVBOX 1

#endif
