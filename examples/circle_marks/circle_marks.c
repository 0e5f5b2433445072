/* circle_marks in C: the same external tool as circle_marks.cpp, built
 * against the shared library (gaibu.dll with gaibu.lib on Windows,
 * libgaibu.so.1 elsewhere) through gaibu/gaibu_c.h. It marks every indicated
 * point with a circle and the point's number. The host CAD program writes
 * JWC_TEMP.TXT beside this executable, starts it, and reads the same file
 * back as drawing commands once it has ended.
 *
 *   circle_marks [--radius R]
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <gaibu/gaibu_c.h>

#ifndef CIRCLE_MARKS_VERSION
#define CIRCLE_MARKS_VERSION "1.0.0"
#endif

static const char kUsage[] =
    "usage: circle_marks [--radius R]\n"
    "\n"
    "Reads JWC_TEMP.TXT beside the executable and writes over it a circle of\n"
    "radius R (default 5) at every indicated point, with the point's number\n"
    "beside it, in the host's current layer, colour, line type and text type.\n"
    "R is in the unit of the points: paper mm when the host sent \"bz\".\n"
    "\n"
    "--help shows this text, --version the version. Exit code 0 when done,\n"
    "1 when the reply could not be written, 2 for bad arguments.\n";

static int usage(const char *problem) {
  if (problem) fprintf(stderr, "circle_marks: %s\n\n", problem);
  fputs(kUsage, problem ? stderr : stdout);
  return problem ? 2 : 0;
}

/* The whole argument must be a number; strtod reads a full stop as the
 * decimal separator, since the program never changes its C locale. */
static double number_or_zero(const char *text) {
  char *end = NULL;
  const double value = strtod(text, &end);
  return end != text && *end == '\0' ? value : 0;
}

/* Every call below either succeeds or leaves an entity out, which only
 * degenerate input can cause (a radius above 0 and given points are never
 * degenerate); so their statuses need no look here. */
static void append_marks(gaibu_exchange *exchange, double radius) {
  gaibu_settings settings;
  const char *font = NULL;
  int32_t number;

  settings.struct_size = sizeof settings;
  gaibu_get_settings(exchange, &settings);
  /* No points, nothing to draw: the empty reply is saved as "hq", which
   * leaves the drawing as it was. */
  if (settings.indicated_point_count == 0) return;

  /* Clears what reading left in the pen state, so that the first call of
   * each pen command below writes its line. Sending the host's own settings
   * puts the marks where the user is drawing, not on defaults. */
  gaibu_begin_commands(exchange);
  if (settings.paper_size) gaibu_write_raw(exchange, "bz"); /* our lengths are paper lengths */
  gaibu_set_layer_group(exchange, settings.layer_group);
  gaibu_set_layer(exchange, settings.layer);
  gaibu_set_colour(exchange, settings.colour, 0);
  gaibu_set_line_type(exchange, settings.line_type, 0);
  gaibu_set_width(exchange, settings.width); /* writes nothing when the host sent no width */
  gaibu_set_text_type(exchange, settings.text_type, settings.text_width, settings.text_height, settings.text_spacing,
                      settings.text_colour, 0);
  if (gaibu_current_font(exchange, &font) == GAIBU_OK && font[0] != '\0') gaibu_set_font(exchange, font);

  /* The host may leave numbers out: only the points it gave are marked. */
  for (number = 1; number <= 99; ++number) {
    gaibu_indicated_point point;
    char label[12];
    point.struct_size = sizeof point;
    if (gaibu_get_indicated_point(exchange, number, &point) != GAIBU_OK || !point.given) continue;
    gaibu_write_circle(exchange, point.x, point.y, radius);
    /* Lower left corner of the text just outside the circle, read left to right. */
    snprintf(label, sizeof label, "%d", (int)number);
    gaibu_write_text(exchange, 0, point.x + radius, point.y + radius, 1, 0, label);
  }
}

int main(int argc, char **argv) {
  double radius = 5;
  char *file;
  const char *folder;
  gaibu_exchange *exchange = NULL;
  int32_t status;
  int i;

  if (argc == 2 && strcmp(argv[1], "--version") == 0) {
    printf("circle_marks %s\n", CIRCLE_MARKS_VERSION);
    return 0;
  }
  for (i = 1; i < argc; ++i) {
    if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) return usage(NULL);
    if (strcmp(argv[i], "--radius") != 0) return usage("unknown argument");
    if (++i == argc) return usage("--radius needs a value");
    radius = number_or_zero(argv[i]);
    if (!(radius > 0)) return usage("the radius must be a number above 0");
  }

  /* The host puts the exchange file beside the executable it starts, not
   * into the working folder. */
  folder = gaibu_executable_folder();
  file = malloc(strlen(folder) + sizeof "JWC_TEMP.TXT");
  if (!file) {
    fputs("circle_marks: not enough memory\n", stderr);
    return 1;
  }
  strcpy(file, folder);
  strcat(file, "JWC_TEMP.TXT");

  /* A missing or unreadable file, or one too large for the memory there is,
   * still gives an object, at its defaults: no points, so the reply is
   * "hq". */
  status = gaibu_read(file, &exchange);
  if (!exchange) {
    fprintf(stderr, "circle_marks: %s\n", gaibu_status_message(status));
    free(file);
    return 1;
  }
  append_marks(exchange, radius);
  /* Saved in the encoding the host used; a failed save removes the file, so
   * the host never reads half a reply. */
  status = gaibu_save_reply(exchange, file);
  if (status != GAIBU_OK) fprintf(stderr, "circle_marks: %s cannot be written\n", file);
  gaibu_free(exchange);
  free(file);
  return status == GAIBU_OK ? 0 : 1;
}
