/* The exchange library from C and from any language that can call C: an
 * opaque handle on one exchange object, integer statuses with messages,
 * UTF-8 text, doubles and fixed-width integers, and records that carry
 * their own size. Compiles as C99 and as C++.
 *
 * Ownership: a handle comes from gaibu_new or gaibu_read and is given back
 * with gaibu_free. Text returned by the library (const char *, UTF-8) belongs
 * to the handle and stays valid until the next call on that handle that
 * returns text of the same kind (named in each function), or until the
 * handle is freed; copy it to keep it. Messages of gaibu_status_message are
 * static.
 *
 * Records: the caller sets struct_size to sizeof the record it was compiled
 * with before the call; the library fills no more than that, so that a
 * caller built against this header works with every later 1.x library.
 *
 * Threads: one handle is used by one thread at a time; separate handles may
 * be used in separate threads at once.
 *
 * Precision: every entry point that computes sets the x87 control word and
 * the SSE control and status register (MXCSR) to the state the library
 * computes in and gives the caller's control word and MXCSR back on return,
 * so the bytes written do not depend on the floating-point state the caller
 * (or its runtime) left. */
#ifndef GAIBU_GAIBU_C_H
#define GAIBU_GAIBU_C_H

#include <stdint.h>

#if defined(_WIN32)
#if defined(GAIBU_C_BUILDING)
#define GAIBU_C_API __declspec(dllexport)
#else
#define GAIBU_C_API __declspec(dllimport)
#endif
#elif defined(__GNUC__)
#define GAIBU_C_API __attribute__((visibility("default")))
#else
#define GAIBU_C_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses: every function that can fail returns one. */
#define GAIBU_OK 0           /* done */
#define GAIBU_UNREADABLE 1   /* the file is missing or could not be read to its end */
#define GAIBU_NO_MEMORY 2    /* not enough memory: the call did not end its work (see gaibu_reemit) */
#define GAIBU_NULL 3         /* a handle or a pointer that must be given is null */
#define GAIBU_OUT_OF_RANGE 4 /* an index, a number or a kind outside its range */
#define GAIBU_BAD_TEXT 5     /* text that is not UTF-8 */
#define GAIBU_NOT_SAVED 6    /* the file could not be written whole */
#define GAIBU_RECORD_SIZE 7  /* struct_size smaller than the first version of the record */
#define GAIBU_FAILED 8       /* an unexpected failure inside the library */
#define GAIBU_LEFT_OUT 9     /* the entity was not written: see gaibu_errmsg for why */

/* One exchange object: settings, indicated points, entities, command lines. */
typedef struct gaibu_exchange gaibu_exchange;

/* The library's version, "MAJOR.MINOR.PATCH"; static. */
GAIBU_C_API const char *gaibu_version(void);

/* The folder of the running program's executable, ending with its path
 * separator; static; "" when it cannot be found. The host writes its
 * exchange file there (not into the working folder) before it starts a tool.
 * UTF-8 on Windows; on Linux the name's own bytes, which are UTF-8 unless
 * the name is not (paths given to the library are taken as bytes there). */
GAIBU_C_API const char *gaibu_executable_folder(void);

/* A message in English for a status, static; "unknown status" for others. */
GAIBU_C_API const char *gaibu_status_message(int32_t status);

/* What the last failing call on the handle said, with the file or the value
 * concerned; "" when the last call succeeded. Valid until the next call on
 * the handle. (gaibu_free and the functions without a status leave it.) */
GAIBU_C_API const char *gaibu_errmsg(const gaibu_exchange *exchange);

/* A fresh object at its defaults, into *out. */
GAIBU_C_API int32_t gaibu_new(gaibu_exchange **out);

/* Reads the exchange file at path into a fresh object, into *out. Paths are
 * UTF-8; on Linux they are taken as the file name's bytes, so that a name
 * that is not UTF-8 (from an archive made elsewhere) works too.
 * On GAIBU_OK the file was read to its end. On GAIBU_UNREADABLE and
 * GAIBU_NO_MEMORY *out still receives an object, at its defaults, which the
 * caller frees; on other statuses *out is set to null. */
GAIBU_C_API int32_t gaibu_read(const char *path, gaibu_exchange **out);

/* Gives the object back; a null handle is ignored. */
GAIBU_C_API void gaibu_free(gaibu_exchange *exchange);

/* The host's settings and current pen state as read. */
typedef struct gaibu_settings {
  uint32_t struct_size;
  int32_t utf8;       /* 1: the file was UTF-8 (the reply will be too) */
  int32_t paper_size; /* 1: "bz", lengths are paper millimetres; 0: real millimetres */
  int32_t has_width;  /* 1: the file carried a width record */
  double axis_angle;  /* the drawing's axis angle, degrees */
  double paper_width, paper_height;
  double layer_group_scale[16]; /* scale denominator of each layer group */
  double area_x1, area_y1, area_x2, area_y2;
  int32_t layer_group, layer; /* current layer group and layer, 0 to 15 */
  int32_t colour, line_type, width;
  int32_t text_type; /* current text type: 1 to 10, 0 for free sizes (another number as the file gives it) */
  double text_width, text_height, text_spacing;
  int32_t text_colour;
  int32_t indicated_point_count;
  /* Since 1.4: UTF-8, owned by the handle, valid until the next
   * gaibu_get_settings on it. */
  const char *drawing_file; /* the drawing's file name */
  const char *current_font; /* the host's current font, "" when it sent none */
} gaibu_settings;

GAIBU_C_API int32_t gaibu_get_settings(gaibu_exchange *exchange, gaibu_settings *out);

/* Every layer group's and layer's name and state in one call (since 1.4).
 * Names are UTF-8, owned by the handle, valid until the next gaibu_get_layers
 * on it; a state the host did not give is 0 and a name it did not give "". */
typedef struct gaibu_layers {
  uint32_t struct_size;
  int32_t group_state[16];
  int32_t layer_state[16][16]; /* [group][layer] */
  const char *group_name[16];
  const char *layer_name[16][16]; /* [group][layer] */
} gaibu_layers;

GAIBU_C_API int32_t gaibu_get_layers(gaibu_exchange *exchange, gaibu_layers *out);

/* The host's colour table in one call (since 1.4): entries 1 to capacity into
 * rgb[0] to rgb[capacity - 1] (capacity 0 to 356; rgb may be null when it is
 * 0), and into *count how many entries the host sent: the highest entry its
 * "hrgb" line gave, 0 without one. Entries beyond the count read 0, as do
 * entries sent as 0. */
GAIBU_C_API int32_t gaibu_get_colour_table(gaibu_exchange *exchange, int32_t *rgb, int32_t capacity, int32_t *count);

/* Texts of the settings, UTF-8, valid until the next call of the same
 * function on the handle: the drawing's file name, the current font, the
 * name of a layer group (0 to 15) and of a layer (group and layer 0 to 15). */
GAIBU_C_API int32_t gaibu_drawing_file(gaibu_exchange *exchange, const char **out);
GAIBU_C_API int32_t gaibu_current_font(gaibu_exchange *exchange, const char **out);
GAIBU_C_API int32_t gaibu_layer_group_name(gaibu_exchange *exchange, int32_t group, const char **out);
GAIBU_C_API int32_t gaibu_layer_name(gaibu_exchange *exchange, int32_t group, int32_t layer, const char **out);
/* The state the host gave a layer group or a layer (0 when none was given). */
GAIBU_C_API int32_t gaibu_layer_group_state(gaibu_exchange *exchange, int32_t group, int32_t *out);
GAIBU_C_API int32_t gaibu_layer_state(gaibu_exchange *exchange, int32_t group, int32_t layer, int32_t *out);

/* An entry of the host's colour table ("hrgb", 1 to 356): its RGB value. */
GAIBU_C_API int32_t gaibu_rgb_entry(gaibu_exchange *exchange, int32_t number, int32_t *out);

/* One of the ten text types (1 to 10): sizes and colour. */
typedef struct gaibu_text_type {
  uint32_t struct_size;
  double width, height, spacing;
  int32_t colour;
} gaibu_text_type;

GAIBU_C_API int32_t gaibu_get_text_type(gaibu_exchange *exchange, int32_t number, gaibu_text_type *out);

/* An indicated point (number 1 to 99), as the host numbers the points it
 * asked the user for. */
typedef struct gaibu_indicated_point {
  uint32_t struct_size;
  int32_t given; /* 1: the host gave the point; else x and y are 0 */
  double x, y;
  int32_t marker; /* after the point's number: 0 none, 1 "-", 2 "ln", 3 "ci", 4 "ch" */
} gaibu_indicated_point;

GAIBU_C_API int32_t gaibu_get_indicated_point(gaibu_exchange *exchange, int32_t number, gaibu_indicated_point *out);

/* Entity kinds, in the order the file held them (gaibu_entity.kind). */
#define GAIBU_LINE 1
#define GAIBU_CIRCLE 2
#define GAIBU_ARC 3
#define GAIBU_TEXT 4
#define GAIBU_POINT 5
#define GAIBU_MARK 6
#define GAIBU_DIMENSION 7
#define GAIBU_BLOCK 8
#define GAIBU_SOLID2 9            /* a solid by two corners */
#define GAIBU_SOLID3 10           /* by three */
#define GAIBU_SOLID4 11           /* by four */
#define GAIBU_CIRCULAR_SOLID 12   /* "sc" */
#define GAIBU_CIRCULAR_SOLID_E 13 /* "se" */
#define GAIBU_CIRCULAR_SOLID_O 14 /* "so" */
#define GAIBU_CIRCULAR_SOLID_G 15 /* "sg" */

/* What every entity carries. */
typedef struct gaibu_attributes {
  int32_t indicated_point; /* the indicated point the host announced for it, 0 when none */
  int32_t layer_group, layer;
  int32_t colour, line_type, width;
  int32_t flags; /* attribute bits: 1 z1, 2 z2, 4 z3, 8 z4, 16 z5 */
} gaibu_attributes;

typedef struct gaibu_line {
  int32_t polyline; /* the polyline the line belongs to, 0 for a free line */
  double x1, y1, x2, y2;
} gaibu_line;

typedef struct gaibu_circle {
  double centre_x, centre_y, radius;
} gaibu_circle;

typedef struct gaibu_arc {
  double centre_x, centre_y, radius;
  double start_angle, end_angle; /* degrees, counter-clockwise */
  double flattening;             /* ratio of the minor to the major axis, 1 for a circle */
  double tilt;                   /* degrees */
} gaibu_arc;

typedef struct gaibu_text {
  int32_t text_kind; /* 0 to 9 */
  int32_t cc_code;   /* the "cc" code in force */
  int32_t text_type; /* 1 to 10, 0 for free sizes */
  double width, height, spacing;
  double x, y;                     /* the reference point */
  double direction_x, direction_y; /* the direction of the text */
  const char *font;                /* UTF-8, owned by the handle: valid until the next gaibu_get_entity */
  const char *text;                /* UTF-8, likewise */
} gaibu_text;

typedef struct gaibu_point {
  double x, y;
} gaibu_point;

typedef struct gaibu_mark {
  double x, y, scale, angle;
  int32_t code;
} gaibu_mark;

typedef struct gaibu_dimension {
  gaibu_attributes line_attributes;
  gaibu_line line;
  gaibu_attributes text_attributes;
  gaibu_text text;
} gaibu_dimension;

typedef struct gaibu_block {
  double x, y;
  const char *name; /* UTF-8, owned by the handle: valid until the next gaibu_get_entity */
} gaibu_block;

typedef struct gaibu_solid {
  int32_t colour_value; /* the solid's own colour, used when the colour is 10 */
  int32_t corners;      /* 2, 3 or 4 */
  double x[4], y[4];    /* corners beyond the count are 0 */
} gaibu_solid;

typedef struct gaibu_circular_solid {
  int32_t colour_value;
  double centre_x, centre_y, radius;
  double flattening, tilt;
  double start_angle, sweep; /* degrees */
  int32_t flag;              /* "sc" and "se": the code; else 0 */
  double inner_radius;       /* "so" and "sg": the inner radius; else 0 */
} gaibu_circular_solid;

/* One entity of the order, tagged by its kind: the member of the union that
 * the kind names holds its fields. */
typedef struct gaibu_entity {
  uint32_t struct_size;
  int32_t kind;  /* GAIBU_LINE … GAIBU_CIRCULAR_SOLID_G */
  int32_t index; /* its index among the entities of its kind */
  gaibu_attributes attributes;
  union {
    gaibu_line line;
    gaibu_circle circle;
    gaibu_arc arc;
    gaibu_text text;
    gaibu_point point;
    gaibu_mark mark;
    gaibu_dimension dimension;
    gaibu_block block;
    gaibu_solid solid;
    gaibu_circular_solid circular_solid;
  } u;
} gaibu_entity;

/* The number of entities in the order. */
GAIBU_C_API int32_t gaibu_entity_count(gaibu_exchange *exchange, int32_t *out);

/* The entity at position index (0 to count - 1) of the order. */
GAIBU_C_API int32_t gaibu_get_entity(gaibu_exchange *exchange, int32_t index, gaibu_entity *out);

/* Up to count entities of the order from position first (0 to the count)
 * on, in one call: a caller for whom every call costs (an interpreter) walks
 * the order in batches. The caller lays out the records at a stride of
 * out[0].struct_size bytes (set that member of the first record only; every
 * record filled receives it); *filled receives how many were filled, fewer
 * than count at the order's end, 0 on a failing status. The texts of the
 * records stay valid until the next gaibu_get_entities on the handle. */
GAIBU_C_API int32_t gaibu_get_entities(gaibu_exchange *exchange, int32_t first, int32_t count, gaibu_entity *out,
                                       int32_t *filled);

/* The texts of the last gaibu_get_entities as one block of *size bytes from
 * *start: each text the records point at, ended by NUL, one after another in
 * the order of the records (a text's font before the text itself). A caller
 * that copies memory out piece by piece at a cost (an interpreter) copies
 * the block once and finds each text at its pointer's distance from *start.
 * Valid as long as those texts are. */
GAIBU_C_API int32_t gaibu_batch_texts(gaibu_exchange *exchange, const char **start, int32_t *size);

/* Writing commands. The write side keeps a pen state: a pen command writes
 * its line only when its value differs from the last one written (or after
 * gaibu_begin_commands, which resets the pen state and makes the next pen
 * command of each kind write its line). A mode of 1 maps a compact colour or
 * line-type number to the host's code; 0 takes the value as the host's code. */
GAIBU_C_API int32_t gaibu_begin_commands(gaibu_exchange *exchange);
GAIBU_C_API int32_t gaibu_set_layer_group(gaibu_exchange *exchange, int32_t layer_group);
GAIBU_C_API int32_t gaibu_set_layer(gaibu_exchange *exchange, int32_t layer);
GAIBU_C_API int32_t gaibu_set_colour(gaibu_exchange *exchange, int32_t colour, int32_t mode);
GAIBU_C_API int32_t gaibu_set_line_type(gaibu_exchange *exchange, int32_t line_type, int32_t mode);
GAIBU_C_API int32_t gaibu_set_width(gaibu_exchange *exchange, int32_t width);
/* The text type (1 to 10, or 0 with free sizes and colour). */
GAIBU_C_API int32_t gaibu_set_text_type(gaibu_exchange *exchange, int32_t text_type, double width, double height,
                                        double spacing, int32_t colour, int32_t mode);
GAIBU_C_API int32_t gaibu_set_cc_code(gaibu_exchange *exchange, int32_t cc_code);
GAIBU_C_API int32_t gaibu_set_font(gaibu_exchange *exchange, const char *font);
GAIBU_C_API int32_t gaibu_set_point_colour(gaibu_exchange *exchange, int32_t colour, int32_t mode);
GAIBU_C_API int32_t gaibu_set_solid_colour(gaibu_exchange *exchange, int32_t colour);
GAIBU_C_API int32_t gaibu_set_solid_rgb(gaibu_exchange *exchange, int32_t red, int32_t green, int32_t blue);
/* The attribute lines "z1" to "z5" for the next entity (bits 1 to 16). */
GAIBU_C_API int32_t gaibu_set_attributes(gaibu_exchange *exchange, int32_t flags);
/* A command line as it is (UTF-8, one line: GAIBU_BAD_TEXT for a line
 * break), and a comment "h#…" (its control characters dropped). */
GAIBU_C_API int32_t gaibu_write_raw(gaibu_exchange *exchange, const char *line);
GAIBU_C_API int32_t gaibu_write_comment(gaibu_exchange *exchange, const char *comment);

/* Entity commands: each writes one entity (a dimension three lines), or
 * nothing and GAIBU_LEFT_OUT, with the reason in gaibu_errmsg, for
 * degenerate geometry, a code outside its range or a value that is not
 * finite. Angles in degrees. */
GAIBU_C_API int32_t gaibu_write_line(gaibu_exchange *exchange, double x1, double y1, double x2, double y2);
GAIBU_C_API int32_t gaibu_write_point(gaibu_exchange *exchange, double x, double y);
GAIBU_C_API int32_t gaibu_write_mark(gaibu_exchange *exchange, double x, double y, double scale, double angle,
                                     int32_t code);
GAIBU_C_API int32_t gaibu_write_circle(gaibu_exchange *exchange, double centre_x, double centre_y, double radius);
GAIBU_C_API int32_t gaibu_write_arc(gaibu_exchange *exchange, double centre_x, double centre_y, double radius,
                                    double start_angle, double end_angle, double flattening, double tilt);
GAIBU_C_API int32_t gaibu_write_text(gaibu_exchange *exchange, int32_t text_kind, double x, double y,
                                     double direction_x, double direction_y, const char *text);
GAIBU_C_API int32_t gaibu_write_dimension(gaibu_exchange *exchange, double x1, double y1, double x2, double y2,
                                          double text_x, double text_y, double direction_x, double direction_y,
                                          const char *text);
/* A solid by 2, 3 or 4 corners, x[k] and y[k]. */
GAIBU_C_API int32_t gaibu_write_solid(gaibu_exchange *exchange, int32_t corners, const double *x, const double *y);
/* A circular solid of kind 12 to 15: code_or_inner_radius is the code of
 * "sc" and "se", the inner radius of "so" and "sg". */
GAIBU_C_API int32_t gaibu_write_circular_solid(gaibu_exchange *exchange, int32_t kind, double centre_x, double centre_y,
                                               double radius, double flattening, double tilt, double start_angle,
                                               double sweep, double code_or_inner_radius);

/* What the entity commands and re-emission left out since the handle was
 * made or the counts were cleared, by reason. */
typedef struct gaibu_left_out {
  uint32_t struct_size;
  int32_t degenerate;   /* geometry of no extent */
  int32_t out_of_range; /* a code outside its range */
  int32_t not_finite;   /* a value that is not finite */
} gaibu_left_out;

GAIBU_C_API int32_t gaibu_get_left_out(gaibu_exchange *exchange, gaibu_left_out *out);
GAIBU_C_API int32_t gaibu_clear_left_out(gaibu_exchange *exchange);

/* Overrides of re-emission: a value of -1 keeps each entity's own (layer
 * group and layer: any value outside 0 to 15). */
typedef struct gaibu_overrides {
  uint32_t struct_size;
  int32_t layer_group, layer, colour, line_type, width;
  int32_t text_colour;
  int32_t cc_code;
  int32_t solid_colour; /* used when colour is 10 */
} gaibu_overrides;

/* Writes every entity held back with its pens (overrides may be null: keep
 * everything); with polylines, the lines of each polyline together between
 * "pl" and "#". left_out, when not null, receives what this call left out.
 * On GAIBU_NO_MEMORY the lines written before memory ran out stay:
 * gaibu_discard_commands drops them all. */
GAIBU_C_API int32_t gaibu_reemit(gaibu_exchange *exchange, const gaibu_overrides *overrides, int32_t polylines,
                                 gaibu_left_out *left_out);

/* The in-memory builder: entities appended to the handle's lists and order
 * exactly as the writer would write them and the reader read them back,
 * with the pens set by the gaibu_build_set_* functions, which write nothing.
 * Builder and writer keep one pen state: after building, call
 * gaibu_begin_commands before writing, or a pen command may take the
 * builder's value for one it has written and write nothing. Each
 * gaibu_add_* returns GAIBU_LEFT_OUT, with the reason, where the builder
 * stores nothing (degenerate geometry, a code out of range); the counts of
 * gaibu_get_left_out include them. */
GAIBU_C_API int32_t gaibu_build_set_layer_group(gaibu_exchange *exchange, int32_t layer_group);
GAIBU_C_API int32_t gaibu_build_set_layer(gaibu_exchange *exchange, int32_t layer);
GAIBU_C_API int32_t gaibu_build_set_colour(gaibu_exchange *exchange, int32_t colour, int32_t mode);
GAIBU_C_API int32_t gaibu_build_set_line_type(gaibu_exchange *exchange, int32_t line_type, int32_t mode);
GAIBU_C_API int32_t gaibu_build_set_width(gaibu_exchange *exchange, int32_t width);
GAIBU_C_API int32_t gaibu_build_set_text_type(gaibu_exchange *exchange, int32_t text_type, double width, double height,
                                              double spacing, int32_t colour, int32_t mode);
GAIBU_C_API int32_t gaibu_build_set_cc_code(gaibu_exchange *exchange, int32_t cc_code);
GAIBU_C_API int32_t gaibu_build_set_font(gaibu_exchange *exchange, const char *font);
GAIBU_C_API int32_t gaibu_build_set_point_colour(gaibu_exchange *exchange, int32_t colour, int32_t mode);
GAIBU_C_API int32_t gaibu_build_set_solid_colour(gaibu_exchange *exchange, int32_t colour);
GAIBU_C_API int32_t gaibu_build_set_solid_rgb(gaibu_exchange *exchange, int32_t red, int32_t green, int32_t blue);
GAIBU_C_API int32_t gaibu_build_set_attributes(gaibu_exchange *exchange, int32_t flags);

GAIBU_C_API int32_t gaibu_add_line(gaibu_exchange *exchange, double x1, double y1, double x2, double y2);
GAIBU_C_API int32_t gaibu_add_point(gaibu_exchange *exchange, double x, double y);
GAIBU_C_API int32_t gaibu_add_mark(gaibu_exchange *exchange, double x, double y, double scale, double angle,
                                   int32_t code);
GAIBU_C_API int32_t gaibu_add_circle(gaibu_exchange *exchange, double centre_x, double centre_y, double radius);
GAIBU_C_API int32_t gaibu_add_arc(gaibu_exchange *exchange, double centre_x, double centre_y, double radius,
                                  double start_angle, double end_angle, double flattening, double tilt);
GAIBU_C_API int32_t gaibu_add_text(gaibu_exchange *exchange, int32_t text_kind, double x, double y, double direction_x,
                                   double direction_y, const char *text);
GAIBU_C_API int32_t gaibu_add_dimension(gaibu_exchange *exchange, double x1, double y1, double x2, double y2,
                                        double text_x, double text_y, double direction_x, double direction_y,
                                        const char *text);
GAIBU_C_API int32_t gaibu_add_solid(gaibu_exchange *exchange, int32_t corners, const double *x, const double *y);
GAIBU_C_API int32_t gaibu_add_circular_solid(gaibu_exchange *exchange, int32_t kind, double centre_x, double centre_y,
                                             double radius, double flattening, double tilt, double start_angle,
                                             double sweep, double code_or_inner_radius);

/* Saving the command lines written so far ("hq", nothing to draw, when
 * there are none), each ended by CR LF, UTF-8 with its mark when the file
 * read was UTF-8, else the ANSI code page.
 * gaibu_save_reply writes the host's exchange file in place; when that fails
 * the file is deleted, so that the host never reads its own request back.
 * gaibu_save_commands writes a file of the tool's own choosing under a
 * temporary name and moves it over path only when whole. */
GAIBU_C_API int32_t gaibu_save_reply(gaibu_exchange *exchange, const char *path);
GAIBU_C_API int32_t gaibu_save_commands(gaibu_exchange *exchange, const char *path);

/* Discards every command line written so far: the reply becomes "hq". */
GAIBU_C_API int32_t gaibu_discard_commands(gaibu_exchange *exchange);

/* The number of command lines written so far. */
GAIBU_C_API int32_t gaibu_command_count(gaibu_exchange *exchange, int32_t *out);

#ifdef __cplusplus
}
#endif

#endif /* GAIBU_GAIBU_C_H */
