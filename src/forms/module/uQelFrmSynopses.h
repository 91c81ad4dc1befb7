// This file contains the parameter synopses that several "frm" words share:
// the segment words, the grid segment words and the column words show them
// in their table rows.
#pragma once

#define QEL_SEGMENT_SYNOPSIS                                                                       \
    "[n=NAME] [c=HEADER] [b=BUTTONS] [oc=o|c|oc] [mho=H] [mhc=H] [aso=Y|N] [asc=Y|N] "             \
    "[pc=CMD] [xc=CMD] [r=RIGHTS] [ro=Y|N]"
#define QEL_GRID_SYNOPSIS "[hrc=N] [frc=N] [fcc=N] [clt=sf|ss|mf|ms] [sc=COL] [whs=Y|N] [acmd=CMD]"
#define QEL_COLUMN_SYNOPSIS                                                                        \
    "f=FIELD [c=CAPTION] [w=WIDTH] [wst=N] [y=TYPE] [q=SOURCE] [ld=|ls=|llc=LOOKUP] [r=RIGHTS] "   \
    "[ro=Y|N] [a=l|r|c|d2|d4] [cmd=CMD] [nv|nvi|nvc|nvic=VALUE] [c1=HEADER] [fc1=FOOTER] "         \
    "[cnd=CONDITION]"
