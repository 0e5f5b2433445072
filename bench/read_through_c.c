/* Reads an exchange file through the C interface and walks every entity, in
 * batches (or one call each with --single), as a tool in C would: the
 * C interface's counterpart of read_summary --walk, for timing the two side
 * by side. Prints the number of entities and the sum of their first x
 * coordinates, as read_summary --walk does, so that no part of the walk can
 * be left out. --read-only reads and walks nothing.
 *
 *   read_through_c [--single | --read-only] FILE
 */
#include <stdio.h>
#include <string.h>

#include "gaibu/gaibu_c.h"

enum { kBatch = 1024 };

static double first_coordinate(const gaibu_entity *e) {
  switch (e->kind) {
    case GAIBU_LINE:
      return e->u.line.x1;
    case GAIBU_CIRCLE:
      return e->u.circle.centre_x;
    case GAIBU_ARC:
      return e->u.arc.centre_x;
    case GAIBU_TEXT:
      return e->u.text.x;
    case GAIBU_POINT:
      return e->u.point.x;
    case GAIBU_MARK:
      return e->u.mark.x;
    case GAIBU_DIMENSION:
      return e->u.dimension.line.x1;
    case GAIBU_BLOCK:
      return e->u.block.x;
    case GAIBU_SOLID2:
    case GAIBU_SOLID3:
    case GAIBU_SOLID4:
      return e->u.solid.x[0];
    default:
      return e->u.circular_solid.centre_x;
  }
}

int main(int argc, char **argv) {
  static gaibu_entity batch[kBatch];
  const int single = argc == 3 && strcmp(argv[1], "--single") == 0;
  const int read_only = argc == 3 && strcmp(argv[1], "--read-only") == 0;
  gaibu_exchange *exchange = NULL;
  int32_t count = 0, first, filled, k, status;
  double sum = 0;

  if (argc != 2 + (single || read_only)) {
    fputs("usage: read_through_c [--single | --read-only] FILE\n", stderr);
    return 2;
  }
  status = gaibu_read(argv[argc - 1], &exchange);
  if (status != GAIBU_OK) {
    fprintf(stderr, "read_through_c: %s\n", exchange ? gaibu_errmsg(exchange) : gaibu_status_message(status));
    gaibu_free(exchange);
    return 1;
  }
  gaibu_entity_count(exchange, &count);
  if (read_only) {
    printf("entities: %d\n", (int)count);
    gaibu_free(exchange);
    return 0;
  }
  for (first = 0; first < count; first += filled) {
    if (single) {
      batch[0].struct_size = sizeof batch[0];
      status = gaibu_get_entity(exchange, first, &batch[0]);
      filled = 1;
    } else {
      batch[0].struct_size = sizeof batch[0];
      status = gaibu_get_entities(exchange, first, kBatch, batch, &filled);
    }
    if (status != GAIBU_OK || filled <= 0) {
      fprintf(stderr, "read_through_c: %s\n", gaibu_errmsg(exchange));
      gaibu_free(exchange);
      return 1;
    }
    for (k = 0; k < filled; ++k) sum += first_coordinate(&batch[k]);
  }
  printf("entities: %d\nsum of first x: %.17g\n", (int)count, sum);
  gaibu_free(exchange);
  return 0;
}
