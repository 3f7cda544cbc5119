"""The little menu hero where the run scenes show him."""
