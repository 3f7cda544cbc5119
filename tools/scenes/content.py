"""Level content of the run scenes: the generator's templates of variants, enemies and pickups."""
