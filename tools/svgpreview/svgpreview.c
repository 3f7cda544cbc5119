/* svgpreview: rasterise SVG sprites the way the game does (SDL2_image's
 * nanosvg) and compose them into one PNG, so art can be judged by eye.
 *
 * Two modes:
 *   sheet (default)  sprites flow left to right, wrapping at -width pixels;
 *                    each is drawn at its viewBox size scaled by ppu/200.
 *   scene (-scene WxH) every argument is file@x,y[,s]: the sprite's centre is
 *                    placed at world (x, y), origin at the canvas centre, y up,
 *                    optional scale s; this shows sprites together at phone size.
 *
 * Build: gcc svgpreview.c $(pkg-config --cflags --libs sdl2 SDL2_image) -o /tmp/svgpreview
 * Run:   SDL_VIDEODRIVER=dummy /tmp/svgpreview -o sheet.png -bg 8fd3ff a.svg b.svg
 */
#include <SDL.h>
#include <SDL_image.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define ART_PIXELS_PER_UNIT 200.0

typedef struct {
  const char *out;
  Uint32 bg;   /* 0xRRGGBB */
  int checker; /* draw a grey checkerboard instead of a flat colour */
  double ppu;  /* screen pixels per world unit */
  int width;   /* sheet wrap width */
  int pad;
  int frames;         /* outline every cell, to see the viewBox bounds */
  int sceneW, sceneH; /* 0 = sheet mode */
} Options;

static void usage(void) {
  fprintf(stderr,
          "usage: svgpreview [-o out.png] [-bg RRGGBB|checker] [-ppu N] [-width N]\n"
          "                  [-pad N] [-frames] [-scene WxH] files...\n"
          "  sheet mode: files are SVG paths\n"
          "  scene mode: files are path@x,y[,scale] in world units (origin centre, y up)\n");
}

/* Reads the viewBox width/height; sprites are authored at 200 px per unit. */
static int read_viewbox(const char *path, double *w, double *h) {
  FILE *f = fopen(path, "rb");
  if (!f) return 0;
  char buf[4096];
  size_t n = fread(buf, 1, sizeof buf - 1, f);
  fclose(f);
  buf[n] = 0;
  const char *vb = strstr(buf, "viewBox=\"");
  if (!vb) return 0;
  double x, y;
  if (sscanf(vb + 9, "%lf %lf %lf %lf", &x, &y, w, h) != 4) return 0;
  return *w > 0 && *h > 0;
}

static SDL_Surface *rasterise(const char *path, double ppu) {
  double vw, vh;
  if (!read_viewbox(path, &vw, &vh)) {
    fprintf(stderr, "%s: no readable viewBox\n", path);
    return NULL;
  }
  int w = (int)(vw * ppu / ART_PIXELS_PER_UNIT + 0.5);
  int h = (int)(vh * ppu / ART_PIXELS_PER_UNIT + 0.5);
  if (w < 1) w = 1;
  if (h < 1) h = 1;
  SDL_RWops *rw = SDL_RWFromFile(path, "rb");
  if (!rw) {
    fprintf(stderr, "%s: %s\n", path, SDL_GetError());
    return NULL;
  }
  SDL_Surface *s = IMG_LoadSizedSVG_RW(rw, w, h);
  SDL_RWclose(rw);
  if (!s) {
    fprintf(stderr, "%s: %s\n", path, IMG_GetError());
    return NULL;
  }
  SDL_Surface *c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  if (c) SDL_SetSurfaceBlendMode(c, SDL_BLENDMODE_BLEND);
  return c;
}

static SDL_Surface *make_canvas(int w, int h, const Options *o) {
  SDL_Surface *c = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!c) return NULL;
  Uint32 bg = SDL_MapRGB(c->format, (o->bg >> 16) & 255, (o->bg >> 8) & 255, o->bg & 255);
  SDL_FillRect(c, NULL, bg);
  if (o->checker) {
    Uint32 a = SDL_MapRGB(c->format, 200, 200, 200), b = SDL_MapRGB(c->format, 150, 150, 150);
    for (int y = 0; y < h; y += 16)
      for (int x = 0; x < w; x += 16) {
        SDL_Rect r = {x, y, 16, 16};
        SDL_FillRect(c, &r, ((x / 16 + y / 16) & 1) ? a : b);
      }
  }
  return c;
}

static void outline(SDL_Surface *c, SDL_Rect r) {
  Uint32 col = SDL_MapRGB(c->format, 255, 0, 255);
  SDL_Rect e[4] = {{r.x - 1, r.y - 1, r.w + 2, 1},
                   {r.x - 1, r.y + r.h, r.w + 2, 1},
                   {r.x - 1, r.y, 1, r.h},
                   {r.x + r.w, r.y, 1, r.h}};
  for (int i = 0; i < 4; ++i) SDL_FillRect(c, &e[i], col);
}

static int run_sheet(const Options *o, int n, char **files) {
  SDL_Surface **s = calloc((size_t)n, sizeof *s);
  SDL_Rect *at = calloc((size_t)n, sizeof *at);
  int x = o->pad, y = o->pad, rowH = 0, sheetW = 0;
  for (int i = 0; i < n; ++i) {
    s[i] = rasterise(files[i], o->ppu);
    if (!s[i]) continue;
    if (x > o->pad && x + s[i]->w + o->pad > o->width) {
      x = o->pad;
      y += rowH + o->pad;
      rowH = 0;
    }
    at[i] = (SDL_Rect){x, y, s[i]->w, s[i]->h};
    x += s[i]->w + o->pad;
    if (s[i]->h > rowH) rowH = s[i]->h;
    if (x > sheetW) sheetW = x;
  }
  int sheetH = y + rowH + o->pad;
  SDL_Surface *c = make_canvas(sheetW > 0 ? sheetW : 1, sheetH, o);
  for (int i = 0; i < n; ++i) {
    if (!s[i]) continue;
    SDL_BlitSurface(s[i], NULL, c, &at[i]);
    if (o->frames) outline(c, at[i]);
    printf("%4d,%4d %4dx%-4d %s\n", at[i].x, at[i].y, at[i].w, at[i].h, files[i]);
    SDL_FreeSurface(s[i]);
  }
  int ok = IMG_SavePNG(c, o->out) == 0;
  if (!ok) fprintf(stderr, "%s: %s\n", o->out, IMG_GetError());
  SDL_FreeSurface(c);
  free(s);
  free(at);
  return ok ? 0 : 1;
}

static int run_scene(const Options *o, int n, char **items) {
  SDL_Surface *c = make_canvas(o->sceneW, o->sceneH, o);
  for (int i = 0; i < n; ++i) {
    char path[1024];
    const char *atSign = strrchr(items[i], '@');
    double wx = 0, wy = 0, scale = 1;
    if (!atSign || sscanf(atSign + 1, "%lf,%lf,%lf", &wx, &wy, &scale) < 2) {
      fprintf(stderr, "%s: expected path@x,y[,scale]\n", items[i]);
      continue;
    }
    size_t len = (size_t)(atSign - items[i]);
    if (len >= sizeof path) continue;
    memcpy(path, items[i], len);
    path[len] = 0;
    SDL_Surface *s = rasterise(path, o->ppu * scale);
    if (!s) continue;
    SDL_Rect r = {(int)(o->sceneW / 2.0 + wx * o->ppu - s->w / 2.0), (int)(o->sceneH / 2.0 - wy * o->ppu - s->h / 2.0),
                  s->w, s->h};
    SDL_BlitSurface(s, NULL, c, &r);
    if (o->frames) outline(c, r);
    SDL_FreeSurface(s);
  }
  int ok = IMG_SavePNG(c, o->out) == 0;
  if (!ok) fprintf(stderr, "%s: %s\n", o->out, IMG_GetError());
  SDL_FreeSurface(c);
  return ok ? 0 : 1;
}

int main(int argc, char **argv) {
  Options o = {"sheet.png", 0x8fd3ff, 0, 180.0, 1200, 12, 0, 0, 0};
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; ++i) {
    const char *a = argv[i];
    int more = i + 1 < argc;
    if (!strcmp(a, "-o") && more)
      o.out = argv[++i];
    else if (!strcmp(a, "-bg") && more) {
      const char *v = argv[++i];
      if (!strcmp(v, "checker"))
        o.checker = 1;
      else
        o.bg = (Uint32)strtoul(v[0] == '#' ? v + 1 : v, NULL, 16);
    } else if (!strcmp(a, "-ppu") && more)
      o.ppu = atof(argv[++i]);
    else if (!strcmp(a, "-width") && more)
      o.width = atoi(argv[++i]);
    else if (!strcmp(a, "-pad") && more)
      o.pad = atoi(argv[++i]);
    else if (!strcmp(a, "-frames"))
      o.frames = 1;
    else if (!strcmp(a, "-scene") && more) {
      if (sscanf(argv[++i], "%dx%d", &o.sceneW, &o.sceneH) != 2) {
        usage();
        return 2;
      }
    } else {
      usage();
      return 2;
    }
  }
  if (i >= argc || o.ppu <= 0) {
    usage();
    return 2;
  }
  if (SDL_Init(0) != 0) {
    fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
    return 1;
  }
  int rc = o.sceneW > 0 ? run_scene(&o, argc - i, argv + i) : run_sheet(&o, argc - i, argv + i);
  SDL_Quit();
  return rc;
}
